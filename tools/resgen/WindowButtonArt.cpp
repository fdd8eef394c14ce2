/*
 * Draws the title-strip buttons, the dialogs' close button and a few other pictures, all under the
 * MenuIcon prefix, and hands them to the ResourceWriter. The State enum picks one of three looks;
 * generate walks a table of stems and glyphs, writes a normal and a hover picture for each entry
 * and a pressed one only where the table asks. Only the Close entry gets the red plate.
 */
#include "WindowButtonArt.h"

#include <QPainter>

#include "ArtKit.h"
#include "GlyphPainter.h"
#include "ResourceWriter.h"

namespace
{

const QString kWindowButtonFolder = QStringLiteral("MenuIcon");

enum class State { Normal, Hover, Pressed };

// A white glyph for the coloured title strips; the hover and pressed looks
// add a translucent plate behind it, red for the exit button.
QImage stripButton(Glyph glyph, State state, bool danger)
{
    QImage image = ArtKit::canvas(30, 20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Normal has no plate. Hover uses opaque red for the exit button or white at alpha 60 for the
    // rest; pressed turns that into a deeper red or black at alpha 50.
    if (state != State::Normal) {
        QColor plate = danger ? QColor(232, 17, 35) : QColor(255, 255, 255, 60);
        if (state == State::Pressed)
            plate = danger ? QColor(180, 12, 28) : QColor(0, 0, 0, 50);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(1, 1, 28, 18), 3, 3);
    }
    const QColor ink = state == State::Normal ? QColor(255, 255, 255, 230) : Qt::white;
    // The 14 px glyph box is centred on the 30 by 20 canvas at (15, 10); only the gear gets the
    // thinner 2.0 stroke.
    GlyphPainter::draw(painter, glyph, QRectF(8, 3, 14, 14), ink, glyph == Glyph::Gear ? 2.0 : 2.2);
    return image;
}

// The close button of the white dialogs: a grey cross that turns into a red
// disc under the mouse.
QImage dialogClose(State state)
{
    QImage image = ArtKit::canvas(28, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Normal returns early with just the grey cross; hover and pressed draw a disc of radius 10
    // around (14, 12), the canvas centre, lighter red for hover.
    if (state == State::Normal) {
        GlyphPainter::draw(painter, Glyph::Close, QRectF(6, 4, 16, 16), QColor(130, 130, 130), 2.2);
        return image;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(state == State::Hover ? QColor(232, 72, 72) : QColor(190, 40, 40));
    painter.drawEllipse(QPointF(14, 12), 10, 10);
    GlyphPainter::draw(painter, Glyph::Close, QRectF(8, 6, 12, 12), Qt::white, 2.6);
    return image;
}

QImage wordmark(const QString &subtitle, const QColor &color)
{
    QImage image = ArtKit::canvas(290, 78);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 48 px cross spans y 15 to 63, centred on the 78 px height; both text boxes run to the
    // right edge at 290.
    GlyphPainter::draw(painter, Glyph::MedicalCross, QRectF(8, 15, 48, 48), color);
    ArtKit::caption(painter, QRectF(66, 8, 224, 40), QStringLiteral("Velmarstar"), color, 34, true,
                    Qt::AlignLeft | Qt::AlignVCenter);
    ArtKit::caption(painter, QRectF(68, 48, 222, 24), subtitle, ArtKit::ink(), 17, false,
                    Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

} // namespace

void WindowButtonArt::generate(ResourceWriter &out)
{
    struct StripButton
    {
        QString stem;
        Glyph glyph;
        bool pressed; // the player's title bar names a pressed picture too
    };
    const QVector<StripButton> buttons{
        {QStringLiteral("huanfu"), Glyph::Shirt, false},         {QStringLiteral("shezhi"), Glyph::Gear, false},
        {QStringLiteral("zuixiaohua"), Glyph::Minimise, true},   {QStringLiteral("zuidahua"), Glyph::Maximise, true},
        {QStringLiteral("zuidahua_max"), Glyph::Restore, false}, {QStringLiteral("mainguanbi"), Glyph::Close, false},
    };
    for (const StripButton &button : buttons) {
        // Only mainguanbi, the Close entry, is drawn as danger; with the two entries marked
        // pressed getting a third picture, the table yields fourteen files.
        const bool danger = button.glyph == Glyph::Close;
        out.savePng(kWindowButtonFolder, button.stem + QStringLiteral("_normal.png"),
                    stripButton(button.glyph, State::Normal, danger));
        out.savePng(kWindowButtonFolder, button.stem + QStringLiteral("_hover.png"),
                    stripButton(button.glyph, State::Hover, danger));
        if (button.pressed)
            out.savePng(kWindowButtonFolder, button.stem + QStringLiteral("_pressed.png"),
                        stripButton(button.glyph, State::Pressed, danger));
    }

    out.savePng(kWindowButtonFolder, QStringLiteral("guanbi_normal.png"), dialogClose(State::Normal));
    out.savePng(kWindowButtonFolder, QStringLiteral("guanbi_hover.png"), dialogClose(State::Hover));
    out.savePng(kWindowButtonFolder, QStringLiteral("guanbi_pressed.png"), dialogClose(State::Pressed));

    QImage trash = ArtKit::canvas(11, 12);
    {
        QPainter painter(&trash);
        // The 12 px glyph box from -0.5 to 11.5 is centred on the 11 px canvas.
        GlyphPainter::draw(painter, Glyph::Trash, QRectF(-0.5, 0, 12, 12), QColor(150, 150, 150), 2.4);
    }
    out.savePng(kWindowButtonFolder, QStringLiteral("delete.png"), trash);

    QImage clock = ArtKit::canvas(17, 22);
    {
        QPainter painter(&clock);
        // The 17 px box from 2.5 to 19.5 is centred on the 22 px height.
        GlyphPainter::draw(painter, Glyph::Clock, QRectF(0, 2.5, 17, 17), Qt::white, 2.4);
    }
    out.savePng(kWindowButtonFolder, QStringLiteral("settime.png"), clock);

    // The product name in the about box, and the web-site logo it shows in
    // the edition that advertises the maker's site.
    out.savePng(kWindowButtonFolder, QStringLiteral("velmarstar_normal.png"),
                wordmark(QStringLiteral("医学考试题库"), ArtKit::accent()));
    out.savePng(kWindowButtonFolder, QStringLiteral("websitelogo_normal.png"),
                wordmark(QStringLiteral("官方网站"), QColor(22, 154, 218)));
}
