#include "Search_QLineEdit.h"

#include <QDebug>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>

Search_QLineEdit::Search_QLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , popupView(new QListView(parent))
    , popupModel(new QStringListModel(this))
{
    popupView->setWindowFlags(Qt::ToolTip);
    popupView->hide();
    connect(this, &QLineEdit::textChanged, this, &Search_QLineEdit::setCompleter);
    connect(popupView, &QListView::clicked, this, &Search_QLineEdit::completeText);
    installEventFilter(this);
    popupView->installEventFilter(this);
}

Search_QLineEdit::~Search_QLineEdit()
{
    delete popupModel;
    delete popupView;
}

void Search_QLineEdit::hidePopup()
{
    if (popupView->isVisible())
        popupView->hide();
}

void Search_QLineEdit::placePopup()
{
    popupView->move(mapToGlobal(QPoint(0, height())) + QPoint(0, 1));
}

void Search_QLineEdit::fitPopupHeight()
{
    // As tall as its words, so that it covers no more of the page below than it must;
    // a long offer scrolls.
    const int rows = qMin(popupModel->rowCount(), kMostRowsShown);
    popupView->ensurePolished();
    popupView->setFixedHeight(rows * popupView->sizeHintForRow(0) + 2 * popupView->frameWidth());
}

void Search_QLineEdit::movePopup()
{
    if (!completed)
        placePopup();
}

void Search_QLineEdit::setCompleter(const QString &text)
{
    if (text.isEmpty()) {
        popupView->hide();
        return;
    }
    // Typing on while the list is open, or taking a word from it, keeps the offer.
    if (text.size() > 1 && popupView->isVisible())
        return;

    QStringList offer;
    if (filterMode == ContainingWords) {
        for (const QString &word : qAsConst(wordList)) {
            if (word.indexOf(text, 0, Qt::CaseSensitive) != -1)
                offer.append(word);
        }
    } else if (filterMode == AllWords) {
        offer = wordList;
    }
    popupModel->setStringList(offer);
    popupView->setModel(popupModel);
    if (popupModel->rowCount() == 0)
        return;

    popupView->setMinimumWidth(width());
    popupView->setMaximumWidth(width());
    fitPopupHeight();
    placePopup();
    popupView->show();
    qDebug() << "setCompleter show";
    completed = false;
}

void Search_QLineEdit::forwardToEdit(QKeyEvent *event)
{
    // The edit already had its own key and left it to the owner: handing it
    // back would only bounce it between the two.
    if (event == ownKeyPress)
        return;
    QLineEdit::keyPressEvent(event);
}

void Search_QLineEdit::handleKeyPress(QKeyEvent *event)
{
    if (!popupView->isVisible()) {
        forwardToEdit(event);
        return;
    }
    const int rows = popupModel->rowCount();
    const int current = popupView->currentIndex().row();
    switch (event->key()) {
    case Qt::Key_Down:
        popupView->setCurrentIndex(popupModel->index(current < 0 || current + 1 >= rows ? 0 : current + 1));
        break;
    case Qt::Key_Up:
        popupView->setCurrentIndex(popupModel->index(current <= 0 ? rows - 1 : current - 1));
        break;
    case Qt::Key_Escape:
        popupView->hide();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (popupView->currentIndex().isValid())
            setText(popupView->currentIndex().data(Qt::DisplayRole).toString());
        completed = true;
        popupView->hide();
        break;
    default:
        popupView->hide();
        forwardToEdit(event);
        return;
    }
    // The open list took the key: it goes no further (an Esc that closed the list asks the
    // window nothing).
    event->accept();
}

void Search_QLineEdit::completeText(const QModelIndex &index)
{
    setText(index.data(Qt::DisplayRole).toString());
    popupView->hide();
    completed = true;
    emit sendSearch();
}

bool Search_QLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == popupView) {
        if (event->type() == QEvent::FocusOut) {
            popupView->hide();
            qDebug() << "listView:FocusOut";
            popupUnfocused = true;
        } else if (event->type() == QEvent::FocusIn) {
            popupUnfocused = false;
            qDebug() << "listView:FocusIn";
        }
    } else if (watched == this) {
        switch (event->type()) {
        case QEvent::KeyPress:
            ownKeyPress = event;
            break;
        case QEvent::KeyRelease:
            ownKeyPress = nullptr;
            break;
        case QEvent::FocusOut:
            ownKeyPress = nullptr;
            qDebug() << "linedit:focusout";
            if (popupUnfocused && popupView->isVisible())
                popupView->hide();
            break;
        case QEvent::FocusIn:
            if (!popupView->isVisible() && text().isEmpty() && popupUnfocused)
                qDebug() << "linedit:FocusIn";
            break;
        default:
            break;
        }
    }
    return false;
}

QString Search_QLineEdit::pinyinInitials(const QString &gb2312Bytes)
{
    // Area-position codes where each initial's run of first-level characters
    // begins; the last entry ends the first level. No syllable starts with i, u or v.
    static const int starts[] = {1601, 1637, 1833, 2078, 2274, 2302, 2433, 2594, 2787, 3106, 3212, 3472,
                                 3635, 3722, 3730, 3858, 4027, 4086, 4390, 4558, 4684, 4925, 5249, 5590};
    static const char letters[] = "abcdefghjklmnopqrstwxyz";
    const int initials = int(sizeof letters) - 1;

    QString result;
    for (int i = 0; i < gb2312Bytes.size(); ++i) {
        const ushort high = gb2312Bytes.at(i).unicode();
        if (high < 0x80) {
            result.append(gb2312Bytes.at(i));
            continue;
        }
        // A double-byte character needs two high bytes; a stray one is dropped alone.
        if (high > 0xFF || i + 1 >= gb2312Bytes.size())
            continue;
        const ushort low = gb2312Bytes.at(i + 1).unicode();
        if (low < 0x80 || low > 0xFF)
            continue;
        ++i;
        const int code = (high - 0xA0) * 100 + (low - 0xA0);
        for (int letter = 0; letter < initials; ++letter) {
            if (code >= starts[letter] && code < starts[letter + 1]) {
                result.append(QLatin1Char(letters[letter]));
                break;
            }
        }
    }
    return result;
}
