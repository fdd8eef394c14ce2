/*
 * Renders the dialog backgrounds, answer-cell widgets and editor tool icons as images and passes
 * each one to ResourceWriter::savePng with a group name and a file name. Local helpers each build
 * one image on a transparent canvas from ArtKit shapes and GlyphPainter glyphs and return it.
 * generate calls them in turn and saves the results into the QMessage, QuestionCell, quillbarrow
 * and icon groups. Where generate draws on an image itself, the painter sits in a brace block so
 * painting ends before the image is saved.
 */
#include "DialogArt.h"

#include <QPainter>

#include "ArtKit.h"
#include "GlyphPainter.h"
#include "ResourceWriter.h"

namespace
{

const QString Message = QStringLiteral("QMessage");
const QString Cell = QStringLiteral("QuestionCell");

// The whole image, shadow margin included, is passed to dialogBody, so the white card is
// width−2·shadow by height−2·shadow. For example, a 500×300 body with shadow 6 gives a 488×288
// card.
QImage body(int width, int height, int shadow = 6)
{
    QImage image = ArtKit::canvas(width, height);
    QPainter painter(&image);
    ArtKit::dialogBody(painter, QRectF(0, 0, width, height), shadow);
    return image;
}

QImage typeExplanation()
{
    QImage image = body(580, 340);
    QPainter painter(&image);
    painter.fillRect(QRectF(30, 22, 3, 18), ArtKit::accent());
    ArtKit::caption(painter, QRectF(40, 18, 300, 26), QStringLiteral("题型说明"), QColor(34, 34, 34), 18, true,
                    Qt::AlignLeft | Qt::AlignVCenter);
    const QVector<QPair<QString, QString>> types{
        {QStringLiteral("A1型题（单句型最佳选择题）"), QStringLiteral("一个题干，五个备选答案，选出一个最佳答案。")},
        {QStringLiteral("A2型题（病历摘要型最佳选择题）"), QStringLiteral("以一段简要病历为题干，选出一个最佳答案。")},
        {QStringLiteral("A3型题（病例组型最佳选择题）"), QStringLiteral("一个病例下设若干题，每题选出一个最佳答案。")},
        {QStringLiteral("A4型题（病例串型最佳选择题）"), QStringLiteral("病情逐步展开，每题选出一个最佳答案。")},
        {QStringLiteral("B1型题（标准配伍题）"),
         QStringLiteral("若干题共用一组备选答案，每个答案可选一次、多次或不选。")},
        {QStringLiteral("X型题（多项选择题）"), QStringLiteral("每题有两个或两个以上的正确答案，多选、少选均不得分。")},
    };
    // Rows step down by 43 px from y=56. The sixth title starts at 271 and its description ends at
    // 311, inside the card, which ends at 334 for height 340 and shadow 6.
    qreal y = 56;
    for (const auto &type : types) {
        ArtKit::caption(painter, QRectF(36, y, 510, 20), type.first, ArtKit::accent().darker(120), 14, true,
                        Qt::AlignLeft | Qt::AlignVCenter);
        ArtKit::caption(painter, QRectF(50, y + 20, 496, 20), type.second, QColor(80, 80, 80), 13, false,
                        Qt::AlignLeft | Qt::AlignVCenter);
        y += 43;
    }
    return image;
}

QImage indicator(bool radio, bool on)
{
    QImage image = ArtKit::canvas(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 14 px box inset by one pixel leaves room for the 1.3 px outline inside the 16 px image.
    const QRectF box(1, 1, 14, 14);
    if (radio) {
        painter.setPen(QPen(on ? ArtKit::accent() : QColor(160, 160, 160), 1.3));
        painter.setBrush(Qt::white);
        painter.drawEllipse(box);
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ArtKit::accent());
            painter.drawEllipse(QPointF(8, 8), 3.6, 3.6);
        }
        return image;
    }
    painter.setPen(QPen(on ? ArtKit::accent() : QColor(160, 160, 160), 1.3));
    painter.setBrush(on ? ArtKit::accent() : Qt::white);
    painter.drawRoundedRect(box, 2.5, 2.5);
    // GlyphPainter scales its 24-unit grid to the 12 px box, a factor of 0.5, so the 3.2 stroke
    // comes out 1.6 px wide.
    if (on)
        GlyphPainter::draw(painter, Glyph::Check, QRectF(2, 2, 12, 12), Qt::white, 3.2);
    return image;
}

QImage markDisc(bool right)
{
    QImage image = ArtKit::canvas(22, 22);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(right ? ArtKit::accent() : QColor(232, 72, 72));
    painter.drawEllipse(QRectF(1, 1, 20, 20));
    // Uses the same 12 px box and 0.5 scale as the checkbox tick. The disc colour and the glyph
    // both depend on right.
    GlyphPainter::draw(painter, right ? Glyph::Check : Glyph::Close, QRectF(5, 5, 12, 12), Qt::white, 3.2);
    return image;
}

QImage swatch(const QColor &color)
{
    QImage image = ArtKit::canvas(34, 34);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(190, 190, 190), 1));
    painter.setBrush(color);
    // An origin of 0.5 with size 33 centres the 1 px border on the outermost pixels of the 34 px
    // image.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 33, 33), 4, 4);
    return image;
}

QImage toggle(bool on)
{
    QImage image = ArtKit::canvas(70, 22);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? ArtKit::accent() : QColor(200, 200, 200));
    // A radius of 11, half the 22 px height, makes both ends full semicircles.
    painter.drawRoundedRect(QRectF(0, 0, 70, 22), 11, 11);
    painter.setBrush(Qt::white);
    // The 18 px knob sits 2 px from either end. When on, it starts at x=50 and spans 50–68 of the
    // 70 px width.
    painter.drawEllipse(QRectF(on ? 50 : 2, 2, 18, 18));
    // The label takes the side the knob leaves free: 6–50 when on and 22–66 when off.
    ArtKit::caption(painter, on ? QRectF(6, 0, 44, 22) : QRectF(22, 0, 44, 22),
                    on ? QStringLiteral("开启") : QStringLiteral("关闭"), Qt::white, 12, true);
    return image;
}

QImage letter(const QString &text, bool italic, bool underline)
{
    QImage image = ArtKit::canvas(24, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = ArtKit::font(18, true);
    font.setItalic(italic);
    font.setUnderline(underline);
    painter.setFont(font);
    painter.setPen(QColor(70, 70, 70));
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, text);
    return image;
}

QImage tool(int width, Glyph glyph)
{
    QImage image = ArtKit::canvas(width, 24);
    QPainter painter(&image);
    // The 22 px glyph box is centred horizontally: width 26 puts it at x=2 and width 24 at x=1.
    // GlyphPainter then scales it by 22/24.
    GlyphPainter::draw(painter, glyph, QRectF((width - 22) / 2.0, 1, 22, 22), QColor(70, 70, 70), 1.9);
    return image;
}

} // namespace

void DialogArt::generate(ResourceWriter &out)
{
    out.savePng(Message, QStringLiteral("tianjiabijitankuang.png"), body(500, 300));
    QImage notice = body(576, 312);
    {
        QPainter painter(&notice);
        // A 1 px divider 516 px long, 30 px in from each side of the 576 px image.
        painter.fillRect(QRectF(30, 58, 516, 1), QColor(226, 226, 226));
    }
    out.savePng(Message, QStringLiteral("onlineregisterbk.png"), notice);
    out.savePng(Message, QStringLiteral("tixingjieshi.png"), typeExplanation());
    out.savePng(Message, QStringLiteral("subjectbk.png"), body(885, 575, 8));

    // Each pass writes the off and then the on image of three widgets. The file names are paired
    // as written here, not built from one stem.
    for (const bool on : {false, true}) {
        out.savePng(Cell, on ? QStringLiteral("radioon.png") : QStringLiteral("radiooff.png"), indicator(true, on));
        out.savePng(Cell, on ? QStringLiteral("checkboxon.png") : QStringLiteral("checkbox.png"), indicator(false, on));
        out.savePng(Cell, on ? QStringLiteral("btncheckon.png") : QStringLiteral("btncheckoff.png"), toggle(on));
    }
    out.savePng(Cell, QStringLiteral("right.png"), markDisc(true));
    out.savePng(Cell, QStringLiteral("error.png"), markDisc(false));
    QImage gear = ArtKit::canvas(20, 20);
    {
        QPainter painter(&gear);
        // Gear is a filled path, so no stroke width is passed.
        GlyphPainter::draw(painter, Glyph::Gear, QRectF(0, 0, 20, 20), ArtKit::ink());
    }
    out.savePng(Cell, QStringLiteral("questionsconfigbutton_normal.png"), gear);
    // The answer-area colours the swatch pop-up sends, in its order.
    const QVector<QColor> swatches{QColor(243, 243, 243), QColor(229, 233, 243), QColor(227, 225, 218),
                                   QColor(243, 247, 243), QColor(239, 227, 241), QColor(255, 255, 255),
                                   QColor(241, 233, 217), QColor(48, 48, 48)};
    // Files are numbered from 1, so index 0 becomes bg1.png and the last of the eight becomes
    // bg8.png.
    for (int i = 0; i < swatches.size(); ++i)
        out.savePng(Cell, QStringLiteral("bg%1.png").arg(i + 1), swatch(swatches.at(i)));
    out.savePng(Cell, QStringLiteral("cellbk.png"), body(210, 110, 5));
    out.savePng(Cell, QStringLiteral("fontbk.png"), body(210, 92, 5));

    const QString notes = QStringLiteral("quillbarrow");
    QImage favourite = ArtKit::canvas(22, 22);
    QImage note = ArtKit::canvas(22, 22);
    QImage right = ArtKit::canvas(22, 22);
    QImage wrong = ArtKit::canvas(22, 22);
    {
        QPainter a(&favourite);
        GlyphPainter::draw(a, Glyph::Star, QRectF(0, 0, 22, 22), QColor(255, 176, 0));
        QPainter b(&note);
        GlyphPainter::draw(b, Glyph::Pencil, QRectF(1, 1, 20, 20), QColor(39, 153, 250), 2.2);
        QPainter c(&right);
        GlyphPainter::draw(c, Glyph::Check, QRectF(0, 0, 22, 22), ArtKit::accent(), 3.0);
        QPainter d(&wrong);
        GlyphPainter::draw(d, Glyph::Close, QRectF(0, 0, 22, 22), QColor(232, 72, 72), 3.0);
    }
    out.savePng(notes, QStringLiteral("favorite_icon.png"), favourite);
    out.savePng(notes, QStringLiteral("write_icon.png"), note);
    out.savePng(notes, QStringLiteral("right_icon.png"), right);
    out.savePng(notes, QStringLiteral("wrong_icon.png"), wrong);

    const QString icons = QStringLiteral("icon");
    QImage caret = ArtKit::canvas(9, 6);
    {
        QPainter painter(&caret);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // A downward triangle across the full 9 px width, with its top edge on the centre of the
        // first pixel row.
        painter.drawPolygon(QPolygonF({QPointF(0, 0.5), QPointF(9, 0.5), QPointF(4.5, 5.5)}));
    }
    out.savePng(icons, QStringLiteral("sewlectoff.png"), caret);
    out.savePng(icons, QStringLiteral("textbold.png"), letter(QStringLiteral("B"), false, false));
    out.savePng(icons, QStringLiteral("textitalic.png"), letter(QStringLiteral("I"), true, false));
    out.savePng(icons, QStringLiteral("textunder.png"), letter(QStringLiteral("U"), false, true));
    out.savePng(icons, QStringLiteral("textleft.png"), tool(26, Glyph::AlignLeft));
    out.savePng(icons, QStringLiteral("textright.png"), tool(26, Glyph::AlignRight));
    out.savePng(icons, QStringLiteral("textcenter.png"), tool(26, Glyph::AlignCenter));
    out.savePng(icons, QStringLiteral("fileprint.png"), tool(24, Glyph::Printer));
}
