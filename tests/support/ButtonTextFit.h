#ifndef BUTTONTEXTFIT_H
#define BUTTONTEXTFIT_H

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

// Whether the buttons of a screen hold their texts, read from the buttons' own
// pictures: each shown button with a text is drawn once with and once without it, and
// the pixels that differ are the text's. No text is cut off at the top or bottom, and
// beside an outline, a fill or an icon at the button's edge the text keeps clear of it.
// Header only.
namespace ButtonTextFit
{
// Between a drawn outline and the text, beside the outline's own pixel.
constexpr int kSideClearance = 3;

// What a button draws beside its text at its left and right edges: an outline or the
// edge of a fill (or an icon) makes that side need clearance.
struct Edges
{
    bool left = false;
    bool right = false;
};

// Where the text's pixels are; empty when the button draws no text (an icon-only tool button).
inline QRect inkOf(QAbstractButton *button, Edges *edges)
{
    const QImage with = button->grab().toImage();
    const QString text = button->text();
    QImage without;
    {
        const QSignalBlocker quiet(button);
        button->setText(QString());
        without = button->grab().toImage();
        button->setText(text);
    }
    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
        }
    }
    const int last = without.width() - 1;
    const int inner = qMin(kSideClearance, last);
    for (int y = 0; y < without.height(); ++y) {
        edges->left = edges->left || without.pixel(0, y) != without.pixel(inner, y);
        edges->right = edges->right || without.pixel(last, y) != without.pixel(last - inner, y);
    }
    return ink;
}

// Why the button's text does not fit it; empty when it does.
inline QString misfit(QAbstractButton *button)
{
    Edges edges;
    const QRect ink = inkOf(button, &edges);
    if (ink.isEmpty())
        return QString();
    // Text cut off at the top or the bottom reaches that edge; beside an outline or a fill
    // it keeps clear of it.
    const QRect clear =
        button->rect().adjusted(edges.left ? kSideClearance : 0, 1, edges.right ? -kSideClearance : 0, -1);
    if (clear.contains(ink))
        return QString();
    return QStringLiteral("text at %1,%2 %3 x %4 in %5 x %6%7%8")
        .arg(ink.x())
        .arg(ink.y())
        .arg(ink.width())
        .arg(ink.height())
        .arg(button->width())
        .arg(button->height())
        .arg(edges.left ? QStringLiteral(", drawn at its left") : QString())
        .arg(edges.right ? QStringLiteral(", drawn at its right") : QString());
}

// "screen: name \"text\": why" for every shown button under `root` whose text does not fit.
inline QStringList misfits(const QString &screen, QWidget *root)
{
    QApplication::processEvents();
    QStringList found;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().trimmed().isEmpty() ||
            (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button)))
            continue;
        const QString why = misfit(button);
        if (!why.isEmpty())
            found << QStringLiteral("%1: %2 \"%3\": %4").arg(screen, button->objectName(), button->text(), why);
    }
    return found;
}
} // namespace ButtonTextFit

#endif // BUTTONTEXTFIT_H
