#include "PassingNotice.h"

#include "core/PublicData.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/WindowPlacement.h"

#include <QApplication>

MyMessageBox *PassingNotice::show(const QString &objectName, const QString &message, const QWidget *opener)
{
    auto *box = new MyMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(objectName);
    box->setTitle(QStringLiteral("提示"));
    box->setSkinColor(PublicData::getPublicData()->skinColor);
    box->setMessage(message);
    WindowPlacement::centreOn(box, opener ? opener : QApplication::activeWindow());
    box->show();
    return box;
}
