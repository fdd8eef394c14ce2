/*
 * Draws the video lesson pictures, all under the VideoImages prefix, and hands each to the
 * ResourceWriter. Small helpers build one picture each on an ArtKit canvas; generate walks lists
 * of name and glyph pairs, so each button gets a normal and a hover picture of the same size that
 * differ only in colour. Each animation is two frames that saveGif joins through ImageMagick.
 */
#include "VideoArt.h"

#include <QPainter>

#include "ArtKit.h"
#include "GlyphPainter.h"
#include "ResourceWriter.h"

namespace
{

const QString kVideoFolder = QStringLiteral("VideoImages");
const QColor PlayerInk(225, 225, 225);
const QColor PlayerHover(0, 190, 0);

// inset shrinks the glyph box on every side: the 20 px cell icons use inset 1, so their glyph
// fills (1, 1, 18, 18).
QImage glyphImage(int width, int height, Glyph glyph, const QColor &color, qreal stroke = 2.0, qreal inset = 0)
{
    QImage image = ArtKit::canvas(width, height);
    QPainter painter(&image);
    GlyphPainter::draw(painter, glyph, QRectF(inset, inset, width - 2 * inset, height - 2 * inset), color, stroke);
    return image;
}

QImage roundPlayButton(Glyph glyph, const QColor &color)
{
    QImage image = ArtKit::canvas(30, 30);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6));
    painter.drawEllipse(QRectF(1.5, 1.5, 27, 27));
    // The pause box, 8 to 22, is centred on 15, the middle of the 30 px button; the play box
    // starts 1.5 px further right.
    const QRectF inner = glyph == Glyph::Play ? QRectF(9.5, 8, 14, 14) : QRectF(8, 8, 14, 14);
    GlyphPainter::draw(painter, glyph, inner, color);
    return image;
}

QImage knob()
{
    QImage image = ArtKit::canvas(8, 8);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 170, 0), 1.2));
    painter.setBrush(Qt::white);
    // The 1.2 px pen straddles the circle from 0.6 to 7.4, so the stroke reaches exactly from 0 to
    // 8.
    painter.drawEllipse(QRectF(0.6, 0.6, 6.8, 6.8));
    return image;
}

QImage downloadingFrame(int step)
{
    QImage image = ArtKit::canvas(70, 28);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = ArtKit::accent();
    painter.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(25, 17), QPointF(25, 23), QPointF(45, 23), QPointF(45, 17)}));
    // Frame 0 draws the shaft from y 3 to 14, frame 1 four pixels lower, from 7 to 18, so the
    // arrow dips into the tray whose sides start at y 17.
    const qreal drop = step * 4;
    painter.drawLine(QPointF(35, 3 + drop), QPointF(35, 14 + drop));
    painter.drawPolyline(QPolygonF({QPointF(30, 9 + drop), QPointF(35, 14 + drop), QPointF(40, 9 + drop)}));
    return image;
}

QImage stripesFrame(int step)
{
    QImage image = ArtKit::canvas(100, 6, QColor(225, 240, 215));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ArtKit::accent());
    // Parallelograms repeat every 12 px; frame 1 starts 6 px later, half a period, so the stripes
    // shift between the two frames. Starting at -12 lets the first stripe cover the left edge.
    for (int x = -12 + step * 6; x < 100; x += 12)
        painter.drawPolygon(QPolygonF({QPointF(x, 6), QPointF(x + 6, 0), QPointF(x + 12, 0), QPointF(x + 6, 6)}));
    return image;
}

} // namespace

void VideoArt::generate(ResourceWriter &out)
{
    const QColor branch(128, 128, 128);
    out.savePng(kVideoFolder, QStringLiteral("TreeItemIcon.png"), glyphImage(11, 11, Glyph::CaretRight, branch));
    out.savePng(kVideoFolder, QStringLiteral("TreeItemIconOpen.png"), glyphImage(11, 11, Glyph::CaretDown, branch));

    out.savePng(kVideoFolder, QStringLiteral("play.png"), roundPlayButton(Glyph::Play, PlayerInk));
    out.savePng(kVideoFolder, QStringLiteral("playhover.png"), roundPlayButton(Glyph::Play, PlayerHover));
    out.savePng(kVideoFolder, QStringLiteral("pause.png"), roundPlayButton(Glyph::Pause, PlayerInk));
    out.savePng(kVideoFolder, QStringLiteral("pausehover.png"), roundPlayButton(Glyph::Pause, PlayerHover));
    const QVector<QPair<QString, Glyph>> small{
        {QStringLiteral("stop"), Glyph::Stop},
        {QStringLiteral("up"), Glyph::Previous},
        {QStringLiteral("next"), Glyph::Next},
        {QStringLiteral("volume"), Glyph::Speaker},
        {QStringLiteral("volume0"), Glyph::SpeakerMute},
        {QStringLiteral("full"), Glyph::FullScreen},
        {QStringLiteral("nofull"), Glyph::ExitFullScreen},
    };
    // Each name gives <name>.png and <name>hover.png with no separator: fourteen files for the
    // seven buttons.
    for (const auto &button : small) {
        out.savePng(kVideoFolder, button.first + QStringLiteral(".png"),
                    glyphImage(16, 16, button.second, PlayerInk, 2.2));
        out.savePng(kVideoFolder, button.first + QStringLiteral("hover.png"),
                    glyphImage(16, 16, button.second, PlayerHover, 2.2));
    }
    // The two sliders use the same knob picture under two names.
    out.savePng(kVideoFolder, QStringLiteral("videopoint.png"), knob());
    out.savePng(kVideoFolder, QStringLiteral("volumepoint.png"), knob());

    const QVector<QPair<QString, Glyph>> title{
        {QStringLiteral("min"), Glyph::Minimise},
        {QStringLiteral("max"), Glyph::Maximise},
        {QStringLiteral("close"), Glyph::Close},
    };
    for (const auto &button : title) {
        out.savePng(kVideoFolder, button.first + QStringLiteral(".png"),
                    glyphImage(12, 12, button.second, QColor(214, 214, 214), 2.6));
        out.savePng(kVideoFolder, button.first + QStringLiteral("hover.png"),
                    glyphImage(12, 12, button.second, Qt::white, 2.6));
    }

    // The idle, done and downloading pictures share the 70 by 28 canvas and keep their mark
    // between x 24 and 46, so the states line up.
    QImage idle = ArtKit::canvas(70, 28);
    {
        QPainter painter(&idle);
        GlyphPainter::draw(painter, Glyph::Download, QRectF(24, 3, 22, 22), QColor(150, 150, 150), 2.2);
    }
    out.savePng(kVideoFolder, QStringLiteral("videodownload_noraml.png"), idle);
    QImage done = ArtKit::canvas(70, 28);
    {
        QPainter painter(&done);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ArtKit::accent());
        painter.drawEllipse(QRectF(24, 3, 22, 22));
        // The check box, 28 to 42, sits 4 px inside the 22 px disc on each side.
        GlyphPainter::draw(painter, Glyph::Check, QRectF(28, 7, 14, 14), Qt::white, 3.2);
    }
    out.savePng(kVideoFolder, QStringLiteral("videodownloadover.png"), done);
    out.saveGif(kVideoFolder, QStringLiteral("videodownloading.gif"), {downloadingFrame(0), downloadingFrame(1)}, 300);
    out.saveGif(kVideoFolder, QStringLiteral("downloadingprogress.gif"), {stripesFrame(0), stripesFrame(1)}, 200);

    const QVector<QPair<QString, Glyph>> cell{
        {QStringLiteral("cell_download.png"), Glyph::Download},
        {QStringLiteral("cell_play.png"), Glyph::Play},
        {QStringLiteral("cell_pause.png"), Glyph::Pause},
        {QStringLiteral("cell_stop.png"), Glyph::Stop},
    };
    for (const auto &icon : cell)
        out.savePng(kVideoFolder, icon.first, glyphImage(20, 20, icon.second, ArtKit::ink(), 2.2, 1));

    // Only the canvas colour; nothing is painted on the track.
    QImage track = ArtKit::canvas(300, 4, QColor(230, 230, 230));
    out.savePng(kVideoFolder, QStringLiteral("videoprogressbk.png"), track);
    out.savePng(kVideoFolder, QStringLiteral("DeleteVideoFile.png"),
                glyphImage(8, 8, Glyph::Close, QColor(235, 100, 100), 3.4));
}
