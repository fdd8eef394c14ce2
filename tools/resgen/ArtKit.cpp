/*
 * Keeps the one font family the captions use and wraps the few QPainter recipes the picture
 * generators share. loadFont stores the first family of a font file in a function-local static
 * that font(), fittingSize() and caption() all read, so it has to run before drawing for those to
 * use it. Each drawing helper saves and restores the painter, so the caller's pen, brush and hints
 * are unchanged afterwards.
 */
#include "ArtKit.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace
{

// A function-local static, so the family lasts for the whole run and each later successful load
// replaces it.
QString &fontFamily()
{
    static QString family;
    return family;
}

} // namespace

bool ArtKit::loadFont(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A file that cannot be added gives an id with no families; that is reported as false and
    // leaves any earlier family in place.
    if (families.isEmpty())
        return false;
    fontFamily() = families.first();
    return true;
}

QFont ArtKit::font(int pixelSize, bool bold)
{
    QFont result(fontFamily());
    result.setPixelSize(pixelSize);
    result.setBold(bold);
    result.setStyleStrategy(QFont::PreferAntialias);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

int ArtKit::fittingSize(const QString &text, qreal width, int maxPixelSize, bool bold)
{
    int size = maxPixelSize;
    // Steps down one pixel at a time. The floor of 6 means text still too wide at 6 px comes back
    // as 6, and a maxPixelSize of 6 or less is returned unchanged without measuring.
    while (size > 6 && QFontMetricsF(font(size, bold)).horizontalAdvance(text) > width)
        --size;
    return size;
}

const QVector<ArtKit::Skin> &ArtKit::skins()
{
    static const QVector<Skin> table{
        {QStringLiteral("blue"), QColor(95, 182, 2), QColor(239, 245, 233)},
        {QStringLiteral("green"), QColor(39, 153, 250), QColor(239, 246, 252)},
        {QStringLiteral("pink"), QColor(255, 127, 167), QColor(254, 242, 245)},
        {QStringLiteral("back"), QColor(53, 53, 53), QColor(244, 244, 244)},
        {QStringLiteral("skin_5"), QColor(0, 159, 168), QColor(236, 245, 246)},
        {QStringLiteral("skin_6"), QColor(251, 65, 65), QColor(250, 245, 245)},
    };
    return table;
}

QImage ArtKit::canvas(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Filled at once because a new QImage holds undefined pixels.
    image.fill(fill);
    return image;
}

void ArtKit::caption(QPainter &painter, const QRectF &box, const QString &text, const QColor &color, int pixelSize,
                     bool bold, int flags)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pixelSize, bold));
    painter.setPen(color);
    painter.drawText(box, flags, text);
    painter.restore();
}

void ArtKit::dialogBody(QPainter &painter, const QRectF &area, int shadow, int radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = shadow; i > 0; --i) {
        // Rings are drawn from the outermost and faintest inward, each one pixel smaller per side
        // and shifted one pixel down. With shadow 8, i=8 gives alpha 2 and i=1 gives 23, and the
        // overlapping rings darken toward the card.
        const qreal alpha = 26.0 * (1.0 - qreal(i) / (shadow + 1));
        painter.setBrush(QColor(0, 0, 0, int(alpha)));
        const QRectF ring = area.adjusted(shadow - i, shadow - i + 1, -(shadow - i), -(shadow - i) + 1);
        painter.drawRoundedRect(ring, radius + i, radius + i);
    }
    const QRectF card = area.adjusted(shadow, shadow, -shadow, -shadow);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(214, 214, 214), 1));
    // The half-pixel inset centres the 1 px border on whole pixel rows and columns.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

void ArtKit::buttonFace(QPainter &painter, const QRectF &box, const QColor &color, int radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, color.lighter(112));
    shade.setColorAt(1, color);
    painter.setBrush(shade);
    painter.setPen(QPen(color.darker(115), 1));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}
