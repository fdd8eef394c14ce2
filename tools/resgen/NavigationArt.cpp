/*
 * Draws the labels of the navigation strip and the skin-coloured fold tabs. entries is the one
 * table behind both the still pictures and the animations. An entry's index is the id in its file
 * names, so reordering the table renames files. drawLabel paints glyph and caption in one of three
 * looks onto any painter. The transparent stills and the opaque per-skin frames share it, and the
 * opaque frames also repeat the strip's bottom line.
 */
#include "NavigationArt.h"

#include <QPainter>

#include "ArtKit.h"
#include "GlyphPainter.h"
#include "ResourceWriter.h"

namespace
{

// Label i of the strip, in id order.
struct NavigationEntry
{
    Glyph glyph;
    QString caption;
};

const QVector<NavigationEntry> &entries()
{
    // Static, so the table is built once even though generate calls entries() on every loop pass.
    static const QVector<NavigationEntry> table{
        {Glyph::Book, QStringLiteral("题库")},  {Glyph::Target, QStringLiteral("押题")},
        {Glyph::Film, QStringLiteral("视频")},  {Glyph::Lock, QStringLiteral("密卷")},
        {Glyph::House, QStringLiteral("首页")}, {Glyph::Grid, QStringLiteral("更多")},
    };
    return table;
}

constexpr int LabelWidth = 106;
constexpr int LabelHeight = 100;
// The strip overlay ends in a faint line; the opaque animation frames repeat it
// so that they sit seamlessly on the strip.
const QColor StripLine(0, 0, 0, 36);

enum class Look { Normal, Hover, Lifted };

void drawLabel(QPainter &painter, const NavigationEntry &entry, Look look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (look == Look::Hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 46));
        // The hover highlight is a translucent white rounded area, inset 6 pixels at the sides and
        // 8 at the top and bottom.
        painter.drawRoundedRect(QRectF(6, 8, LabelWidth - 12, LabelHeight - 16), 8, 8);
    }
    const QColor ink = look == Look::Normal ? QColor(255, 255, 255, 225) : Qt::white;
    // Lifted moves the glyph up 5 pixels and widens it 3 on each side, from a 40-pixel box at (33,
    // 16) to a 46-pixel box at (30, 8); the caption rises only 2.5.
    const qreal lift = look == Look::Lifted ? 5 : 0;
    const qreal grow = look == Look::Lifted ? 3 : 0;
    GlyphPainter::draw(painter, entry.glyph, QRectF(33 - grow, 16 - lift - grow, 40 + 2 * grow, 40 + 2 * grow), ink,
                       1.8);
    ArtKit::caption(painter, QRectF(0, 62 - lift / 2, LabelWidth, 24), entry.caption, ink, 16, true);
}

QImage animationFrame(const ArtKit::Skin &skin, const NavigationEntry &entry, Look look)
{
    QImage frame = ArtKit::canvas(LabelWidth, LabelHeight, skin.main);
    QPainter painter(&frame);
    painter.fillRect(QRect(0, LabelHeight - 1, LabelWidth, 1), StripLine);
    drawLabel(painter, entry, look);
    return frame;
}

QImage stripOverlay()
{
    QImage image = ArtKit::canvas(1024, LabelHeight);
    QPainter painter(&image);
    painter.fillRect(QRect(0, LabelHeight - 1, image.width(), 1), StripLine);
    return image;
}

// The tab at the bar's right edge: "<" folds an open bar, ">" opens it.
QImage tab(const QColor &fill, Glyph chevron)
{
    QImage image = ArtKit::canvas(12, 90);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The rectangle starts 6 pixels left of the image, so its left corners are cut off and only
    // the right side shows rounded. The 12-pixel chevron at y 39 is centred in the 90-pixel
    // height.
    painter.drawRoundedRect(QRectF(-6, 0, 18, 90), 5, 5);
    GlyphPainter::draw(painter, chevron, QRectF(0, 39, 12, 12), Qt::white, 3);
    return image;
}

} // namespace

void NavigationArt::generate(ResourceWriter &out)
{
    const QString folder = QStringLiteral("NavigationLabel");
    for (int id = 0; id < entries().size(); ++id) {
        const NavigationEntry &entry = entries().at(id);
        for (const Look look : {Look::Normal, Look::Hover}) {
            QImage still = ArtKit::canvas(LabelWidth, LabelHeight);
            QPainter painter(&still);
            drawLabel(painter, entry, look);
            // Painting ends before still is saved.
            painter.end();
            const QString suffix = look == Look::Normal ? QStringLiteral("Normal") : QStringLiteral("Hover");
            out.savePng(folder, QStringLiteral("OneNavigationLabel_%1_%2.png").arg(id).arg(suffix), still);
        }
        for (const ArtKit::Skin &skin : ArtKit::skins()) {
            // Each animation has two frames, lifted then hover, shown 160 ms each. The GIF name
            // puts the skin before the id, unlike the still names.
            const QVector<QImage> frames{animationFrame(skin, entry, Look::Lifted),
                                         animationFrame(skin, entry, Look::Hover)};
            out.saveGif(folder, QStringLiteral("OneNavigationLabel_%1_%2_Normal.gif").arg(skin.name).arg(id), frames,
                        160);
        }
    }
    out.savePng(folder, QStringLiteral("OneNavigation_BK_Normal.png"), stripOverlay());

    for (const ArtKit::Skin &skin : ArtKit::skins()) {
        out.savePng(QStringLiteral("Skin"), skin.name + QStringLiteral("_in.png"), tab(skin.main, Glyph::ChevronLeft));
        out.savePng(QStringLiteral("Skin"), skin.name + QStringLiteral("_out.png"),
                    tab(skin.main, Glyph::ChevronRight));
    }
    // The bar's tab before any skin is applied.
    out.savePng(QStringLiteral("MenuIcon"), QStringLiteral("zhankaixiangyou.png"),
                tab(QColor(165, 165, 165), Glyph::ChevronRight));
    out.savePng(QStringLiteral("MenuIcon"), QStringLiteral("zhankaixiangyouhover.png"),
                tab(QColor(120, 120, 120), Glyph::ChevronRight));
}
