/*
 * Renders the icons, buttons and panels of three page folders and hands each picture to a
 * ResourceWriter, which stores it as a PNG under the given folder prefix. Small helpers in the
 * anonymous namespace each build one kind of picture on a fresh ArtKit canvas, mostly by scaling a
 * Glyph into a box with GlyphPainter. generate then drives those helpers from small tables of file
 * name, glyph and colour, plus a few one-off calls. No picture depends on another, and the only
 * shared state is the folder constants and ArtKit's colours.
 */
#include "HomeArt.h"

#include <QPainter>
#include <QPen>

#include "ArtKit.h"
#include "GlyphPainter.h"
#include "ResourceWriter.h"

namespace
{

// Folder prefixes for savePng; each string is used exactly as written, both in the output path and
// in the resource prefix the writer records.
const QString HomePage = QStringLiteral("HomePage");
const QString MoreFunctions = QStringLiteral("MoveFuntions");
const QString QuestionsUi = QStringLiteral("QuestionsUI");

// Draws one glyph alone. inset trims that many pixels off every side of the glyph box, so a 26 x
// 26 image with inset 1 gives a 24 x 24 box at (1, 1), where one grid unit is one pixel and stroke
// 2.0 is a 2-pixel line.
QImage glyphImage(int width, int height, Glyph glyph, const QColor &color, qreal stroke = 2.0, qreal inset = 0)
{
    QImage image = ArtKit::canvas(width, height);
    QPainter painter(&image);
    GlyphPainter::draw(painter, glyph, QRectF(inset, inset, width - 2 * inset, height - 2 * inset), color, stroke);
    return image;
}

// A white glyph on a coloured disc, for link buttons and tiles.
QImage badge(int size, Glyph glyph, const QColor &color, bool square = false)
{
    QImage image = ArtKit::canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The square variant's corner radius also scales with size, so a 53-pixel tile gets a radius
    // of about 11.7.
    if (square)
        painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
    else
        painter.drawEllipse(QRectF(0, 0, size, size));
    // The glyph box keeps 22 % of the size clear on each side. A 26-pixel badge has an inset of
    // 5.72 and a glyph box about 14.6 pixels wide, so the 2.2-unit stroke comes out near 1.3
    // pixels.
    const qreal inset = size * 0.22;
    GlyphPainter::draw(painter, glyph, QRectF(inset, inset, size - 2 * inset, size - 2 * inset), Qt::white, 2.2);
    return image;
}

QImage bar(int width, int height, const QColor &color)
{
    QImage image = ArtKit::canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A corner radius of half the height turns both ends into semicircles; the 10-pixel bars get
    // radius 5.
    painter.drawRoundedRect(QRectF(0, 0, width, height), height / 2.0, height / 2.0);
    return image;
}

QImage captionButton(int width, int height, Glyph glyph, const QString &text, const QColor &color)
{
    QImage image = ArtKit::canvas(width, height);
    QPainter painter(&image);
    ArtKit::buttonFace(painter, QRectF(0, 0, width, height), color, 5);
    // The glyph sits at x 30 and is centred vertically, so a 48-high button puts it at y 12. The
    // caption starts 4 pixels after it at x 58 and stops 12 pixels before the right edge, which
    // makes it 107 pixels wide at width 177.
    GlyphPainter::draw(painter, glyph, QRectF(30, (height - 24) / 2.0, 24, 24), Qt::white, 2.0);
    ArtKit::caption(painter, QRectF(58, 0, width - 70, height), text, Qt::white, 17, true);
    return image;
}

QImage returnButton(bool hover)
{
    QImage image = ArtKit::canvas(112, 35);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hover inverts the look: the face becomes the accent colour with white ink, while the normal
    // face is white with a light grey border and ArtKit's ink colour.
    const QColor ink = hover ? Qt::white : ArtKit::ink();
    painter.setPen(QPen(hover ? ArtKit::accent() : QColor(190, 190, 190), 1));
    painter.setBrush(hover ? ArtKit::accent() : Qt::white);
    // The half-pixel offset and the 111 x 34 size put the 1-pixel border on pixel centres inside
    // the 112 x 35 image, so it is drawn sharp and not clipped.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 111, 34), 5, 5);
    GlyphPainter::draw(painter, Glyph::ArrowLeft, QRectF(22, 7.5, 20, 20), ink, 2.2);
    ArtKit::caption(painter, QRectF(44, 0, 50, 35), QStringLiteral("返回"), ink, 16, true);
    return image;
}

// The dark drop-down panel of the more-functions menu.
QImage menuPanel()
{
    QImage image = ArtKit::canvas(176, 378);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(45, 45, 45, 235));
    // The body starts 6 pixels down to leave room for the pointer. The triangle has its tip at
    // (140, 0) and its 16-pixel base on row 7, just over the body's flat top edge, so pointer and
    // body read as one shape.
    painter.drawRoundedRect(QRectF(0, 6, 176, 372), 6, 6);
    painter.drawPolygon(QPolygonF({QPointF(140, 0), QPointF(148, 7), QPointF(132, 7)}));
    return image;
}

QImage dashedAdd(bool hover)
{
    QImage image = ArtKit::canvas(53, 53);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hover turns the dashed outline and the plus to the accent colour and adds a faint fill; the
    // normal state is grey with no fill.
    const QColor ink = hover ? ArtKit::accent() : QColor(170, 170, 170);
    QPen pen(ink, 1.5, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(hover ? QColor(85, 170, 0, 20) : Qt::transparent);
    // With a 1.5-pixel pen, a rectangle from 1.5 to 51.5 keeps the whole dash inside the 53-pixel
    // image. The 25-pixel plus box at 14 leaves 14 pixels on each side, so the plus is centred.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 50, 50), 9, 9);
    GlyphPainter::draw(painter, Glyph::Plus, QRectF(14, 14, 25, 25), ink, 2.4);
    return image;
}

// The selected tab carries the skin colour as background; its picture only
// adds a white marker at the left. The hover picture greys a normal tab.
QImage buttonMask(bool selected)
{
    QImage image = ArtKit::canvas(172, 46);
    QPainter painter(&image);
    // Selected: a solid 4-pixel white marker down the left edge and a faint white line along the
    // top. Not selected: a light dark wash over the whole tab and a slightly darker 4-pixel strip
    // where the marker would be.
    if (selected) {
        painter.fillRect(QRect(0, 0, 4, 46), Qt::white);
        painter.fillRect(QRect(4, 0, 168, 1), QColor(255, 255, 255, 50));
    } else {
        painter.fillRect(image.rect(), QColor(0, 0, 0, 18));
        painter.fillRect(QRect(0, 0, 4, 46), QColor(0, 0, 0, 40));
    }
    return image;
}

} // namespace

void HomeArt::generate(ResourceWriter &out)
{
    // A 3 x 18 canvas built with the accent colour serves as the title marker.
    QImage marker = ArtKit::canvas(3, 18, ArtKit::accent());
    out.savePng(HomePage, QStringLiteral("title.png"), marker);
    out.savePng(HomePage, QStringLiteral("sousuoanniu(1).png"), glyphImage(20, 20, Glyph::Magnifier, Qt::white, 2.4));
    out.savePng(HomePage, QStringLiteral("progressbk.png"), bar(300, 10, QColor(228, 228, 228)));
    out.savePng(HomePage, QStringLiteral("progresscolor.png"), bar(300, 10, ArtKit::accent()));
    out.savePng(HomePage, QStringLiteral("qianbi.png"), glyphImage(29, 29, Glyph::Pencil, Qt::white, 2.0));

    // One row of an icon table: the output file name, the glyph, and the colour the glyph or its
    // disc is painted in.
    struct Icon
    {
        QString name;
        Glyph glyph;
        QColor color;
    };
    const QVector<Icon> links{
        {QStringLiteral("weishengzige.png"), Glyph::Medal, QColor(39, 153, 250)},
        {QStringLiteral("yishizige.png"), Glyph::MedicalCross, QColor(251, 90, 90)},
        {QStringLiteral("zhiyeyaoshi.png"), Glyph::Pill, QColor(0, 159, 168)},
        {QStringLiteral("Hygienicqualification.png"), Glyph::Phone, QColor(39, 153, 250)},
        {QStringLiteral("Physicianqualification.png"), Glyph::Book, QColor(95, 182, 2)},
        {QStringLiteral("Licensedpharmacist.png"), Glyph::Gift, QColor(255, 127, 80)},
    };
    // Link icons are 26-pixel round badges.
    for (const Icon &link : links)
        out.savePng(HomePage, link.name, badge(26, link.glyph, link.color));

    // Each action button is written twice. The hover variant uses the same colour passed through
    // lighter(118), about 18 % brighter.
    out.savePng(HomePage, QStringLiteral("shujubeifenb.png"),
                captionButton(177, 48, Glyph::Database, QStringLiteral("数据备份"), ArtKit::accent()));
    out.savePng(HomePage, QStringLiteral("shujubeifen_hover.png"),
                captionButton(177, 48, Glyph::Database, QStringLiteral("数据备份"), ArtKit::accent().lighter(118)));
    out.savePng(HomePage, QStringLiteral("shujuhuanyuan.png"),
                captionButton(177, 48, Glyph::Redo, QStringLiteral("数据还原"), QColor(39, 153, 250)));
    out.savePng(HomePage, QStringLiteral("shujuhuanyuan_hover.png"),
                captionButton(177, 48, Glyph::Redo, QStringLiteral("数据还原"), QColor(39, 153, 250).lighter(118)));
    out.savePng(HomePage, QStringLiteral("manyfuntion.png"), menuPanel());
    out.savePng(HomePage, QStringLiteral("return_normal.png"), returnButton(false));
    out.savePng(HomePage, QStringLiteral("return_hover.png"), returnButton(true));

    const QVector<Icon> tiles{
        {QStringLiteral("zaixiankaoshi_normal.png"), Glyph::Globe, QColor(39, 153, 250)},
        {QStringLiteral("kaoshizixun_normal.png"), Glyph::News, QColor(255, 140, 50)},
        {QStringLiteral("kaoshizhinan_normal.png"), Glyph::BookOpen, QColor(0, 159, 168)},
        {QStringLiteral("shujuxiufu_normal.png"), Glyph::Wrench, QColor(95, 182, 2)},
        {QStringLiteral("xuanzekemu_normal.png"), Glyph::Layers, QColor(150, 100, 220)},
    };
    // More-functions tiles are 53-pixel badges with rounded square corners instead of discs.
    for (const Icon &tile : tiles)
        out.savePng(MoreFunctions, tile.name, badge(53, tile.glyph, tile.color, true));
    out.savePng(MoreFunctions, QStringLiteral("addData_normal.png"), dashedAdd(false));
    out.savePng(MoreFunctions, QStringLiteral("addData_hover.png"), dashedAdd(true));
    // The delete mark reuses the badge: a white close glyph on a 20-pixel red disc.
    out.savePng(MoreFunctions, QStringLiteral("deleteapp_normal.png"), badge(20, Glyph::Close, QColor(232, 72, 72)));
    out.savePng(MoreFunctions, QStringLiteral("AppNormal_mormal.png"),
                glyphImage(20, 20, Glyph::Grid, ArtKit::accent(), 2.2));
    out.savePng(MoreFunctions, QStringLiteral("Unfold_normal.png"),
                glyphImage(16, 16, Glyph::ChevronDown, QColor(140, 140, 140), 2.6));
    out.savePng(MoreFunctions, QStringLiteral("Shrink_normal.png"),
                glyphImage(16, 16, Glyph::ChevronRight, QColor(140, 140, 140), 2.6));

    const QVector<Icon> menu{
        {QStringLiteral("kaoshizhinan.png"), Glyph::BookOpen, Qt::white},
        {QStringLiteral("zaixiankecheng.png"), Glyph::Globe, Qt::white},
        {QStringLiteral("ruanjianshezhi.png"), Glyph::Gear, Qt::white},
        {QStringLiteral("shujubeifen.png"), Glyph::Database, Qt::white},
        {QStringLiteral("shujuxiufu.png"), Glyph::Wrench, Qt::white},
        {QStringLiteral("yijianfankui.png"), Glyph::Chat, Qt::white},
        {QStringLiteral("kaoshizixun.png"), Glyph::News, Qt::white},
        {QStringLiteral("guanyuruanjian.png"), Glyph::Info, Qt::white},
    };
    for (const Icon &icon : menu) {
        // Every menu icon is 28 pixels except shujuxiufu.png, which is drawn at 24. With inset 1
        // the glyph box is 26 or 22 pixels.
        const int size = icon.name == QStringLiteral("shujuxiufu.png") ? 24 : 28;
        out.savePng(MoreFunctions, icon.name, glyphImage(size, size, icon.glyph, icon.color, 1.8, 1));
    }

    // The selected look is saved as ButtonMask_normal.png, and the unselected wash as
    // ButtonMask_hover.png.
    out.savePng(QuestionsUi, QStringLiteral("ButtonMask_normal.png"), buttonMask(true));
    out.savePng(QuestionsUi, QStringLiteral("ButtonMask_hover.png"), buttonMask(false));
    // Unlike Icon, a tab row carries its own folder, so one entry can go to a folder other than
    // QuestionsUi. File names are built from the stem.
    struct Tab
    {
        QString folder;
        QString stem;
        Glyph glyph;
    };
    const QVector<Tab> tabs{
        {QuestionsUi, QStringLiteral("homepage"), Glyph::House},
        {QuestionsUi, QStringLiteral("examquestions"), Glyph::Book},
        {QuestionsUi, QStringLiteral("errorquestions"), Glyph::Redo},
        {QuestionsUi, QStringLiteral("collection"), Glyph::Star},
        {QuestionsUi, QStringLiteral("usertext"), Glyph::Pencil},
        {QuestionsUi, QStringLiteral("simulatedexaminatin"), Glyph::Clipboard},
        {QuestionsUi, QStringLiteral("talk"), Glyph::Monitor},
        {QuestionsUi, QStringLiteral("findquestions"), Glyph::Magnifier},
        {QuestionsUi, QStringLiteral("newknow"), Glyph::Lightbulb},
        {QuestionsUi, QStringLiteral("quickbackquestions"), Glyph::Lightning},
        {QuestionsUi, QStringLiteral("learnreport"), Glyph::Chart},
        {QuestionsUi, QStringLiteral("allquestion"), Glyph::Document},
        {QuestionsUi, QStringLiteral("allreport"), Glyph::ListCheck},
        {QuestionsUi, QStringLiteral("videohomepage"), Glyph::Film},
        {QuestionsUi, QStringLiteral("lookvideo"), Glyph::Play},
        {QStringLiteral("Soru"), QStringLiteral("jineng"), Glyph::Heartbeat},
    };
    // Each tab yields a pair: stem_on.png in white and stem_off.png in grey. Both are 26 pixels
    // with inset 1, so the glyph fills a 24-pixel box at grid scale.
    for (const Tab &tab : tabs) {
        out.savePng(tab.folder, tab.stem + QStringLiteral("_on.png"), glyphImage(26, 26, tab.glyph, Qt::white, 2.0, 1));
        out.savePng(tab.folder, tab.stem + QStringLiteral("_off.png"),
                    glyphImage(26, 26, tab.glyph, QColor(110, 110, 110), 2.0, 1));
    }
}
