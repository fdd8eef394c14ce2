#ifndef PIXELCOUNT_H
#define PIXELCOUNT_H

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

// Pixel readings of a widget's picture for skin tests. Header only.
namespace PixelCount
{
// The colour of an "r,g,b[,a]" skin text, without its alpha.
inline QColor colourOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    return QColor(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt());
}

// How many pixels of the widget's picture have exactly that colour.
inline int pixelsOf(QWidget *widget, const QString &colour)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colourOf(colour).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted ? 1 : 0;
    }
    return count;
}
} // namespace PixelCount

#endif // PIXELCOUNT_H
