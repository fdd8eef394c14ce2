/*
 * Keeps the unwrapped fields and rebuilds the label's shown text from them whenever the text, the
 * width or the font changes, packing fields into lines greedily.
 */
#include "FieldLinesLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QStringList>

namespace
{
const QChar kFieldBreak = QLatin1Char('\t');
const QChar kLineBreak = QLatin1Char('\n');
} // namespace

FieldLinesLabel::FieldLinesLabel(QWidget *parent)
    : QLabel(parent)
{
    // Plain text keeps tabs literal, and word wrap off leaves all breaking to wrapToWidth.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void FieldLinesLabel::setText(const QString &fields)
{
    m_fields = fields;
    wrapToWidth();
}

void FieldLinesLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Only width changes re-wrap: the height change that a new line count causes does not start
    // another pass.
    if (event->size().width() != event->oldSize().width())
        wrapToWidth();
}

void FieldLinesLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A style sheet's font arrives after the text.
    if (event->type() == QEvent::FontChange)
        wrapToWidth();
}

void FieldLinesLabel::wrapToWidth()
{
    const int width = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    // Measured as the label draws its lines: tabs to their stops.
    const auto fits = [&metrics, width](const QString &line) {
        return metrics.size(Qt::TextExpandTabs, line).width() <= width;
    };
    QStringList shown;
    for (const QString &line : m_fields.split(kLineBreak)) {
        QString current;
        for (const QString &field : line.split(kFieldBreak)) {
            if (current.isEmpty()) {
                current = field;
                continue;
            }
            const QString longer = current + kFieldBreak + field;
            // At 120 pixels wide, fields of 100 and 60 pixels plus a tab exceed the width, so the
            // second field starts a new line; a single field wider than the label still stays
            // whole on its own line.
            if (fits(longer)) {
                current = longer;
            } else {
                shown << current;
                current = field;
            }
        }
        shown << current;
    }
    QLabel::setText(shown.join(kLineBreak));
}
