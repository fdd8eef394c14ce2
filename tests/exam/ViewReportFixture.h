#ifndef VIEWREPORTFIXTURE_H
#define VIEWREPORTFIXTURE_H

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <functional>

#include "exam/ViewReport.h"
#include "exam/ViewReport2.h"
#include "exam/WaitingForm.h"
#include "support/EventWait.h"

// Readings of the report window that its tests share: its parts by object name, the
// formats of every character of its text, and a wait for a text to be put in place.
// Header only: it serves the report window tests of this folder alone.
class ViewReportFixture
{
public:
    static QTextEdit *editor(const ViewReport &window) { return window.findChild<QTextEdit *>("textEdit"); }
    static QLabel *summary(const ViewReport &window) { return window.findChild<QLabel *>("label"); }
    static QComboBox *sizeBox(const ViewReport &window) { return window.findChild<QComboBox *>("fontsizecomboBox"); }
    static QComboBox *fontBox(const ViewReport &window) { return window.findChild<QComboBox *>("fontComboBox"); }
    static WaitingForm *veil(const ViewReport &window) { return window.findChild<WaitingForm *>(); }
    static ViewReport2 *panel(const ViewReport &window) { return window.findChild<ViewReport2 *>(); }

    // Waits until the loading veil has gone: the text of setReportHtml or of a quick
    // review is in place.
    static bool waitUntilShown(const ViewReport &window)
    {
        return QTest::qWaitFor(
            [&window] {
                const WaitingForm *overlay = veil(window);
                return overlay && !overlay->isVisibleTo(&window);
            },
            kEventWaitMs);
    }

    // The format of every piece of the text, pictures included.
    static QList<QTextCharFormat> characterFormats(const QTextDocument *document)
    {
        QList<QTextCharFormat> formats;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                formats.append(it.fragment().charFormat());
        }
        return formats;
    }

    // The distinct values one property of the text takes, as text, so that a failure shows them.
    static QStringList distinct(const QTextDocument *document,
                                const std::function<QString(const QTextCharFormat &)> &of)
    {
        QStringList values;
        for (const QTextCharFormat &format : characterFormats(document)) {
            const QString value = of(format);
            if (!values.contains(value))
                values.append(value);
        }
        return values;
    }
    static QStringList families(const QTextDocument *document)
    {
        return distinct(document, [](const QTextCharFormat &format) { return format.fontFamily(); });
    }
    static QStringList sizes(const QTextDocument *document)
    {
        return distinct(document,
                        [](const QTextCharFormat &format) { return QString::number(format.fontPointSize()); });
    }

    // The alignment of every paragraph that holds text.
    static QSet<int> alignments(const QTextDocument *document)
    {
        QSet<int> found;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (!block.text().isEmpty())
                found.insert(int(block.blockFormat().alignment()));
        }
        return found;
    }

    static QByteArray configFile()
    {
        QFile file(QStringLiteral("Config.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no Config.ini)");
    }
};

#endif // VIEWREPORTFIXTURE_H
