/*
 * Draws the start-up window's pictures under the Welcome prefix, the home view's under
 * MainHomePage and one card under Soru, and hands each finished QImage to the ResourceWriter,
 * which stores it below images/<prefix>/ and lists it in the resource file. Most helpers in the
 * anonymous namespace build one picture on an ArtKit canvas with a QPainter and return it;
 * softCircles and emblem instead paint into a caller's painter. generate only picks sizes, texts
 * and file names, and pictures painted inline there finish their painter before the image is
 * saved.
 */
#include "StartupArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVector3D>
#include <QtMath>

#include "ArtKit.h"
#include "GlyphPainter.h"
#include "ResourceWriter.h"

namespace
{

// The prefix becomes part of the path twice: a file N saved under it is read back as
// ":/Welcome/images/Welcome/N".
const QString Welcome = QStringLiteral("Welcome");
const QString Home = QStringLiteral("MainHomePage");

// Each QVector3D is one glow: x and y give the centre, z the radius. The gradient fades from the
// given alpha at the centre to nothing at the rim; save and restore leave the caller's pen, brush
// and hints as they were.
void softCircles(QPainter &painter, const QVector<QVector3D> &circles, int alpha)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const QVector3D &c : circles) {
        QRadialGradient glow(QPointF(c.x(), c.y()), c.z());
        glow.setColorAt(0, QColor(255, 255, 255, alpha));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(c.x(), c.y()), c.z(), c.z());
    }
    painter.restore();
}

// The emblem: a medical cross in a ring.
void emblem(QPainter &painter, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // For the 130.4 px mark of a 163 px logo the ring is 130.4 / 14 = 9.3 px. The circle is inset
    // by half a ring because the pen straddles the path, so the stroke stays inside the box; the
    // cross, drawn after restore, fills the middle 60 % of the box.
    const qreal ring = box.width() / 14;
    painter.setPen(QPen(color, ring));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    painter.restore();
    GlyphPainter::draw(painter, Glyph::MedicalCross,
                       box.adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2, -box.height() * 0.2),
                       color);
}

QImage logo(int width, int height, const QString &name, const QString &subtitle)
{
    QImage image = ArtKit::canvas(width, height);
    QPainter painter(&image);
    // The emblem takes 80 % of the height with a 10 % margin, and the text starts one height from
    // the left. For 602 by 163: mark 130.4, left 163, room 602 - 163 - 2 = 437.
    const qreal mark = height * 0.8;
    emblem(painter, QRectF(height * 0.1, height * 0.1, mark, mark), Qt::white);
    const qreal left = height;
    const qreal room = width - left - 2;
    // The name sits in the upper 62 % (101 px); fittingSize gets the 437 px room and a limit of
    // int(163 * 0.42) = 68.
    ArtKit::caption(painter, QRectF(left, 0, room, height * 0.62), name, Qt::white,
                    ArtKit::fittingSize(name, room, int(height * 0.42), true), true, Qt::AlignLeft | Qt::AlignBottom);
    // The subtitle starts 2 px further right in the band from 62 % to 96 % of the height, with a
    // limit of int(163 * 0.2) = 32.
    ArtKit::caption(painter, QRectF(left + 2, height * 0.62, room, height * 0.34), subtitle, QColor(255, 255, 255, 220),
                    ArtKit::fittingSize(subtitle, room, int(height * 0.2)), false, Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

QImage background()
{
    QImage image = ArtKit::canvas(1024, 700);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 1024, 700);
    sky.setColorAt(0, QColor(112, 196, 24));
    sky.setColorAt(1, QColor(38, 122, 18));
    painter.fillRect(image.rect(), sky);
    softCircles(painter, {{140, 120, 260}, {900, 560, 320}, {760, 90, 140}, {260, 620, 180}}, 40);
    // Darkens the lowest 48 rows, 652 to 699.
    painter.fillRect(QRect(0, 652, 1024, 48), QColor(0, 0, 0, 40));
    return image;
}

QImage spinnerFrame(int step)
{
    QImage image = ArtKit::canvas(124, 124);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        // Eight dots 45° apart on a circle of radius 44 about (62, 62); the -90 puts dot 0 at the
        // top, since Qt's y grows downward. Step 1 turns the ring by 22.5°, half the spacing, so
        // the two frames put the dots in different places.
        const qreal angle = qDegreesToRadians(i * 45.0 + step * 22.5 - 90);
        // Dot i gets grey 130 + 17i (130 to 249) and radius 6 + 1.3i (6 to 15.1); the largest ends
        // at 62 + 44 + 15.1 = 121.1, inside the 124 px canvas.
        const int shade = 130 + i * 17;
        painter.setBrush(QColor(shade, shade, shade));
        painter.drawEllipse(QPointF(62 + 44 * qCos(angle), 62 + 44 * qSin(angle)), 6 + i * 1.3, 6 + i * 1.3);
    }
    return image;
}

QImage tile(Glyph glyph, const QString &text, bool hover)
{
    QImage image = ArtKit::canvas(160, 214);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, hover ? 78 : 38));
    painter.setPen(QPen(QColor(255, 255, 255, hover ? 200 : 90), 1.5));
    // The 1.5 px pen straddles the path, so the rect from 4.75 to 155.25 and 4.75 to 209.25 has
    // its outer edge 4 px from each side of the 160 by 214 canvas. Hover raises the face alpha
    // from 38 to 78 and the border from 90 to 200.
    painter.drawRoundedRect(QRectF(4.75, 4.75, 150.5, 204.5), 10, 10);
    GlyphPainter::draw(painter, glyph, QRectF(40, 42, 80, 80), Qt::white, 1.6);
    ArtKit::caption(painter, QRectF(0, 140, 160, 36), text, Qt::white, 22, true);
    return image;
}

QImage feedbackButton(bool hover)
{
    QImage image = ArtKit::canvas(104, 85);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, hover ? 70 : 30));
    painter.drawRoundedRect(QRectF(2, 2, 100, 81), 8, 8);
    GlyphPainter::draw(painter, Glyph::Chat, QRectF(34, 10, 36, 36), Qt::white, 1.8);
    ArtKit::caption(painter, QRectF(0, 50, 104, 26), QStringLiteral("意见反馈"), Qt::white, 15, true);
    return image;
}

// A portrait card for the lower home panel: a coloured face, a glyph and two lines.
QImage promotionCard(const QColor &top, const QColor &bottom, Glyph glyph, const QString &title, const QString &line)
{
    // The canvas gets white as its third argument; the corners outside the 6 px rounding keep it,
    // which matters since these cards are saved as JPG, which stores no transparency.
    QImage image = ArtKit::canvas(110, 141, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, 141);
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(0, 0, 110, 141), 6, 6);
    GlyphPainter::draw(painter, glyph, QRectF(30, 18, 50, 50), Qt::white, 1.8);
    ArtKit::caption(painter, QRectF(0, 78, 110, 26), title, Qt::white, 16, true);
    ArtKit::caption(painter, QRectF(0, 104, 110, 22), line, QColor(255, 255, 255, 220), 12);
    return image;
}

// A decorative two-dimensional code: finder squares and a fixed scatter of
// modules. It encodes nothing; it only stands where the code picture goes.
QImage codeCard()
{
    QImage image = ArtKit::canvas(110, 141, Qt::white);
    QPainter painter(&image);
    // 22 by 22 modules of 4 px make an 88 px square from (11, 10), leaving 11 px at the left and
    // right of the 110 px card.
    const int cell = 4;
    const QPoint origin(11, 10);
    quint32 seed = 0x9e3779b9u;
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 22; ++x) {
            // Each module steps the seed by a fixed multiply-and-add, and bit 28 of the new value
            // picks dark or light, so the scatter is the same on every run.
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 28) % 2)
                painter.fillRect(QRect(origin + QPoint(x * cell, y * cell), QSize(cell, cell)), QColor(40, 40, 40));
        }
    }
    // Finder squares at modules (0, 0), (15, 0) and (0, 15); at 7 modules each they reach the far
    // edges (15 + 7 = 22) and, drawn after the scatter, cover it with dark 7, white 5 and dark 3
    // module squares.
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15)}) {
        const QPoint at = origin + corner * cell;
        painter.fillRect(QRect(at, QSize(7 * cell, 7 * cell)), QColor(40, 40, 40));
        painter.fillRect(QRect(at + QPoint(cell, cell), QSize(5 * cell, 5 * cell)), Qt::white);
        painter.fillRect(QRect(at + QPoint(2 * cell, 2 * cell), QSize(3 * cell, 3 * cell)), QColor(40, 40, 40));
    }
    ArtKit::caption(painter, QRectF(0, 104, 110, 30), QStringLiteral("手机扫一扫"), ArtKit::ink(), 14, true);
    return image;
}

} // namespace

void StartupArt::generate(ResourceWriter &out)
{
    out.saveJpg(Welcome, QStringLiteral("beijing.jpg"), background());
    // One pass per look writes the normal and the hover close cross. The glyph box, -2 to 11 by -1
    // to 12, is larger than the 9 by 11 canvas but centred on it at (4.5, 5.5).
    for (const bool hover : {false, true}) {
        QImage cross = ArtKit::canvas(9, 11);
        QPainter painter(&cross);
        GlyphPainter::draw(painter, Glyph::Close, QRectF(-2, -1, 13, 13), hover ? QColor(255, 190, 190) : Qt::white,
                           3.2);
        // Ending the painter here, like the closing braces of the later blocks, finishes all
        // painting on the image before it goes to savePng.
        painter.end();
        out.savePng(Welcome, hover ? QStringLiteral("close_hover.png") : QStringLiteral("close_namal.png"), cross);
    }
    out.savePng(Welcome, QStringLiteral("logo.png"),
                logo(602, 163, QStringLiteral("Velmarstar"), QStringLiteral("医学考试辅导系统")));
    out.savePng(Welcome, QStringLiteral("makerlogo.png"),
                logo(602, 163, QStringLiteral("Velmarstar"), QStringLiteral("医学教育  官方出品")));
    // The same drawing at 110 by 32 leaves room = 110 - 32 - 2 = 76 px for the name.
    out.savePng(Welcome, QStringLiteral("toubuvelmarstar.png"),
                logo(110, 32, QStringLiteral("Velmarstar"), QStringLiteral("医学考试")));
    out.saveGif(Welcome, QStringLiteral("waiting.gif"), {spinnerFrame(0), spinnerFrame(1)}, 120);

    out.savePng(Home, QStringLiteral("LOGO.png"),
                logo(128, 44, QStringLiteral("Velmarstar"), QStringLiteral("医学题库")));
    QImage partner = ArtKit::canvas(110, 32);
    {
        QPainter painter(&partner);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1.5));
        // The 1.5 px outline from 1 to 109 and 1 to 31 keeps its stroke inside the 110 by 32
        // canvas.
        painter.drawRoundedRect(QRectF(1, 1, 108, 30), 6, 6);
        ArtKit::caption(painter, QRectF(0, 0, 110, 32), QStringLiteral("合作机构"), Qt::white, 16, true);
    }
    out.savePng(Home, QStringLiteral("morvanti_logo.png"), partner);
    QImage arrow = ArtKit::canvas(15, 8);
    {
        QPainter painter(&arrow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPolygon(QPolygonF({QPointF(1.5, 1), QPointF(13.5, 1), QPointF(7.5, 7.5)}));
    }
    out.savePng(Home, QStringLiteral("choosesubject_normal.png"), arrow);

    struct Tile
    {
        QString stem;
        Glyph glyph;
        QString text;
    };
    const QVector<Tile> tiles{
        {QStringLiteral("tiku"), Glyph::Book, QStringLiteral("题库")},
        {QStringLiteral("yati"), Glyph::Target, QStringLiteral("押题")},
        {QStringLiteral("video"), Glyph::Film, QStringLiteral("视频")},
        {QStringLiteral("mijuan"), Glyph::Lock, QStringLiteral("密卷")},
        {QStringLiteral("shujuxiufu_2"), Glyph::Wrench, QStringLiteral("数据修复")},
        {QStringLiteral("about"), Glyph::Info, QStringLiteral("关于软件")},
        {QStringLiteral("beifeng"), Glyph::Database, QStringLiteral("数据备份")},
        {QStringLiteral("morefuntions"), Glyph::Grid, QStringLiteral("更多功能")},
    };
    // Each stem gives <stem>_normal.png and <stem>_hover.png: sixteen files for the eight tiles.
    for (const Tile &t : tiles) {
        out.savePng(Home, t.stem + QStringLiteral("_normal.png"), tile(t.glyph, t.text, false));
        out.savePng(Home, t.stem + QStringLiteral("_hover.png"), tile(t.glyph, t.text, true));
    }
    out.savePng(Home, QStringLiteral("yijianfankui_normal.png"), feedbackButton(false));
    out.savePng(Home, QStringLiteral("yijianfankui_hover.png"), feedbackButton(true));

    // Only glows at alpha 34 are painted; there is no background fill.
    QImage overlay = ArtKit::canvas(1024, 490);
    {
        QPainter painter(&overlay);
        softCircles(painter, {{80, 420, 220}, {980, 60, 260}, {620, 470, 160}}, 34);
    }
    out.savePng(Home, QStringLiteral("mainhomepage_bk.png"), overlay);

    out.saveJpg(Home, QStringLiteral("quillbarrow_normal.jpg"),
                promotionCard(QColor(112, 196, 24), QColor(52, 140, 20), Glyph::Phone, QStringLiteral("手机题库"),
                              QStringLiteral("点击了解详情")));
    out.saveJpg(Home, QStringLiteral("phone_QRcode.jpg"), codeCard());
    // This card goes under the Soru prefix, so it lands in images/Soru/ and is read back as
    // ":/Soru/images/Soru/uros_app_pic.jpg".
    out.saveJpg(QStringLiteral("Soru"), QStringLiteral("uros_app_pic.jpg"),
                promotionCard(QColor(60, 160, 240), QColor(22, 96, 190), Glyph::Monitor, QStringLiteral("合作伙伴"),
                              QStringLiteral("移动学习平台")));
}
