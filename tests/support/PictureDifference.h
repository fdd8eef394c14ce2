#ifndef PICTUREDIFFERENCE_H
#define PICTUREDIFFERENCE_H

#include <QImage>
#include <QPoint>
#include <QString>

// Comparing what a screen shows with what a widget draws, for the tests and
// walks that read pictures back from an X server. Header only.
namespace PictureDifference
{
inline QString describe(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Where `shown` (grabbed at `origin` of the window) differs visibly from
// `expected`, every `step`th pixel looked at; empty when it does nowhere.
inline QString firstDifference(const QImage &expected, const QImage &shown, const QPoint &origin, int step = 2)
{
    if (expected.size() != shown.size())
        return QStringLiteral("%1x%2 shown, %3x%4 expected")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < shown.height(); y += step) {
        for (int x = 0; x < shown.width(); x += step) {
            const QRgb want = expected.pixel(x, y);
            const QRgb got = shown.pixel(x, y);
            if (qAbs(qRed(want) - qRed(got)) >= 40 || qAbs(qGreen(want) - qGreen(got)) >= 40 ||
                qAbs(qBlue(want) - qBlue(got)) >= 40)
                return QStringLiteral("at (%1, %2) of the window: %3 shown, %4 expected")
                    .arg(origin.x() + x)
                    .arg(origin.y() + y)
                    .arg(describe(got), describe(want));
        }
    }
    return QString();
}
} // namespace PictureDifference

#endif // PICTUREDIFFERENCE_H
