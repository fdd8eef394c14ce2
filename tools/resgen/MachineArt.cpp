/*
 * Draws the pictures of the exam screens into the machine folder through a ResourceWriter. The
 * button helpers take a State and derive the face and ink colours from it, and suffix turns the
 * same State into the file-name ending, so a button's pictures differ only in state. card is the
 * common rounded panel that seatCard, lines, candidateCard, loginPanel and checkCard paint on.
 * generate walks the button tables, then writes the legends, arrows, backgrounds and panels one by
 * one. Text goes through ArtKit::caption, and glyphs through GlyphPainter with stroke widths in
 * its 24-unit grid.
 */
#include "MachineArt.h"

#include <QLinearGradient>
#include <QPainter>

#include "ArtKit.h"
#include "GlyphPainter.h"
#include "ResourceWriter.h"

namespace
{

const QString kMachineFolder = QStringLiteral("machine");
// Dark blue used as ink on the light exam buttons and as the heading colour of the cards.
const QColor Deep(0, 96, 170);

enum class State { Normal, Hover, Pressed };

QString suffix(State state)
{
    switch (state) {
    case State::Normal:
        return QStringLiteral("_normal.png");
    case State::Hover:
        return QStringLiteral("_hover.png");
    case State::Pressed:
        return QStringLiteral("_pressed.png");
    }
    // Reached only by a State value outside the three named ones, for which no suffix is defined.
    return QString();
}

// The exam window is blue, so its buttons are light faces with blue ink.
QImage examButton(int width, Glyph glyph, const QString &text, State state)
{
    QImage image = ArtKit::canvas(width, 45);
    QPainter painter(&image);
    // The normal face is near-white. Hover switches to a pale amber face with brown ink, and
    // pressed to a light blue-grey face; the ink stays Deep for normal and pressed.
    QColor face(246, 250, 253);
    if (state == State::Hover)
        face = QColor(255, 236, 170);
    else if (state == State::Pressed)
        face = QColor(214, 230, 242);
    // The face is inset 3 pixels on each side, which leaves it 39 pixels high.
    ArtKit::buttonFace(painter, QRectF(3, 3, width - 6, 39), face, 6);
    const QColor ink = state == State::Hover ? QColor(120, 70, 0) : Deep;
    // The glyph and caption are centred as one block. Its width is estimated as 17 pixels per
    // character plus 26 for the 20-pixel glyph and the gap. For "上一题" in a 114-wide button that is
    // 77 pixels, so left is 18.5, the glyph spans 18.5 to 38.5 and the text starts at 43.5.
    const qreal textWidth = text.size() * 17 + 26;
    const qreal left = (width - textWidth) / 2;
    // A 20-pixel glyph at y 12.5 leaves 12.5 pixels above and below it in the 45-pixel image.
    GlyphPainter::draw(painter, glyph, QRectF(left, 12.5, 20, 20), ink, 2.2);
    ArtKit::caption(painter, QRectF(left + 25, 3, textWidth, 39), text, ink, 17, true,
                    Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

QImage bigButton(const QString &text, const QColor &color, State state)
{
    QImage image = ArtKit::canvas(138, 55);
    QPainter painter(&image);
    QColor face = color;
    // Hover and pressed derive from the same base colour through lighter(115) and darker(115), so
    // all three states keep one hue.
    if (state == State::Hover)
        face = color.lighter(115);
    else if (state == State::Pressed)
        face = color.darker(115);
    ArtKit::buttonFace(painter, QRectF(2, 2, 134, 51), face, 8);
    ArtKit::caption(painter, QRectF(0, 0, 138, 55), text, Qt::white, 17, true);
    return image;
}

QImage legend(const QVector<QPair<QColor, QString>> &items)
{
    QImage image = ArtKit::canvas(225, 30);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Items step 72 pixels from x 8. With three items the swatches sit at 8, 80 and 152, and the
    // last label ends at 221, inside the 225-pixel width; a fourth item would start at x 224.
    qreal x = 8;
    for (const auto &item : items) {
        painter.setPen(QPen(QColor(131, 131, 131), 1));
        painter.setBrush(item.first);
        // The half-pixel offsets put the 1-pixel grey outline on pixel centres.
        painter.drawRect(QRectF(x + 0.5, 8.5, 14, 14));
        ArtKit::caption(painter, QRectF(x + 19, 0, 50, 30), item.second, QColor(40, 40, 40), 13, true,
                        Qt::AlignLeft | Qt::AlignVCenter);
        x += 72;
    }
    return image;
}

QImage card(int width, int height, const QColor &fill)
{
    QImage image = ArtKit::canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel border is centred on a rectangle inset by 1, so it covers exactly the outermost
    // two pixels and nothing is clipped.
    painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 10, 10);
    return image;
}

QImage seatCard(int width, int height)
{
    // Text sizes and positions are fractions of the height. At 254 high, the label sits at y 15.2
    // with font size 30, and the digit's box starts at y 61 with font size 147.
    QImage image = card(width, height, QColor(0, 110, 190));
    QPainter painter(&image);
    ArtKit::caption(painter, QRectF(0, height * 0.06, width, height * 0.2), QStringLiteral("座位号"), Qt::white,
                    int(height * 0.12), true);
    ArtKit::caption(painter, QRectF(0, height * 0.24, width, height * 0.72), QStringLiteral("1"), Qt::white,
                    int(height * 0.58), true);
    return image;
}

QImage lines(int width, int height, const QString &title, const QStringList &rows)
{
    QImage image = card(width, height, QColor(250, 252, 255));
    QPainter painter(&image);
    ArtKit::caption(painter, QRectF(20, 14, width - 40, 30), title, Deep, 19, true, Qt::AlignLeft | Qt::AlignVCenter);
    painter.fillRect(QRectF(20, 48, width - 40, 1), QColor(200, 220, 235));
    qreal y = 58;
    for (const QString &row : rows) {
        // Font and pen are set between save and restore, so they do not carry over into the card's
        // later drawing.
        painter.save();
        painter.setFont(ArtKit::font(14));
        painter.setPen(QColor(50, 50, 50));
        const QRectF box(20, y, width - 40, height - y);
        // The row is measured with the same box, flags and font it is drawn with. y then advances
        // by the wrapped height plus 8 pixels, so a long row pushes the following rows down.
        const QRectF used = painter.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft, row);
        painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft, row);
        painter.restore();
        y += used.height() + 8;
    }
    return image;
}

QImage candidateCard()
{
    QImage image = card(480, 490, QColor(250, 252, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The header band is a rounded rectangle 46 high. A plain rectangle over its lower part, from
    // y 30 to 47, squares off the bottom corners and leaves only the top ones rounded.
    painter.setBrush(Deep);
    painter.drawRoundedRect(QRectF(1, 1, 478, 46), 10, 10);
    painter.drawRect(QRectF(1, 30, 478, 17));
    ArtKit::caption(painter, QRectF(24, 1, 300, 46), QStringLiteral("考生信息"), Qt::white, 20, true,
                    Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(QPen(QColor(180, 200, 215), 1));
    painter.setBrush(QColor(236, 242, 247));
    // The photo frame is 100 x 126 at half-pixel coordinates, so its 1-pixel outline is sharp; a
    // grey person glyph is drawn inside it.
    painter.drawRect(QRectF(350.5, 64.5, 100, 126));
    GlyphPainter::draw(painter, Glyph::Person, QRectF(365, 88, 70, 70), QColor(170, 186, 200));
    const QStringList fields{
        QStringLiteral("姓　　名：测试考生"), QStringLiteral("性　　别：男"),       QStringLiteral("准考证号：1001"),
        QStringLiteral("考试科目：测试专业"), QStringLiteral("级　　别：中级"),     QStringLiteral("证件类型：身份证"),
        QStringLiteral("证件号码：（略）"),   QStringLiteral("考　　点：第一考点"), QStringLiteral("场　　次：第00场"),
        QStringLiteral("试　　室：第一试室"), QStringLiteral("工作单位：测试单位"),
    };
    // Eleven fields at a 29-pixel pitch from y 62 end at y 378, well inside the 490-pixel card.
    qreal y = 62;
    for (const QString &field : fields) {
        ArtKit::caption(painter, QRectF(30, y, 310, 26), field, QColor(45, 45, 45), 15, false,
                        Qt::AlignLeft | Qt::AlignVCenter);
        y += 29;
    }
    return image;
}

QImage loginPanel()
{
    QImage image = card(674, 156, QColor(222, 239, 251));
    QPainter painter(&image);
    // The label is right-aligned in a box that ends at x 120.
    ArtKit::caption(painter, QRectF(12, 45, 108, 35), QStringLiteral("准考证号"), Deep, 20, true,
                    Qt::AlignRight | Qt::AlignVCenter);
    ArtKit::caption(painter, QRectF(462, 34, 200, 32), QStringLiteral("欢迎使用本系统"), Deep, 21, true);
    ArtKit::caption(painter, QRectF(462, 70, 200, 26), QStringLiteral("请输入准考证号以进入系统"), QColor(70, 90, 110),
                    13);
    return image;
}

QImage checkCard()
{
    QImage image = card(265, 254, QColor(250, 252, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 180, 75));
    // An 80-pixel green disc at x 92 sits centred on the 265-pixel card (centre 132 against
    // 132.5). The 48-pixel check box inside it leaves a 16-pixel margin.
    painter.drawEllipse(QRectF(92, 24, 80, 80));
    GlyphPainter::draw(painter, Glyph::Check, QRectF(108, 40, 48, 48), Qt::white, 3.2);
    ArtKit::caption(painter, QRectF(0, 116, 265, 36), QStringLiteral("数据完整"), Deep, 24, true);
    ArtKit::caption(painter, QRectF(0, 162, 265, 26), QStringLiteral("考生数据包数据完整"), QColor(60, 60, 60), 15);
    ArtKit::caption(painter, QRectF(0, 192, 265, 26), QStringLiteral("试卷数据包数据完整"), QColor(60, 60, 60), 15);
    return image;
}

QImage tipBackground()
{
    QImage image = ArtKit::canvas(497, 362);
    QPainter painter(&image);
    ArtKit::dialogBody(painter, QRectF(0, 0, 497, 362), 6);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(232, 245, 252));
    // Same header trick as the candidate card: the plain rectangle from y 40 squares the lower
    // corners of the 52-high rounded band, and a 1-pixel rule at 58.5 closes it.
    painter.drawRoundedRect(QRectF(6.5, 6.5, 484, 52), 8, 8);
    painter.drawRect(QRectF(6.5, 40, 484, 18.5));
    painter.fillRect(QRectF(6.5, 58.5, 484, 1), QColor(190, 222, 240));
    GlyphPainter::draw(painter, Glyph::Info, QRectF(48, 19, 24, 24), QColor(0, 170, 255), 2.2);
    return image;
}

} // namespace

void MachineArt::generate(ResourceWriter &out)
{
    // One exam-window button: file stem, image width, glyph, caption, and whether a pressed
    // picture is written.
    struct ExamButton
    {
        QString stem;
        int width;
        Glyph glyph;
        QString text;
        bool pressed;
    };
    const QVector<ExamButton> buttons{
        {QStringLiteral("btn_last"), 114, Glyph::ArrowLeft, QStringLiteral("上一题"), true},
        {QStringLiteral("btn_next"), 110, Glyph::ArrowRight, QStringLiteral("下一题"), true},
        {QStringLiteral("btn_cal"), 106, Glyph::Calculator, QStringLiteral("计算器"), false},
        {QStringLiteral("btn_help"), 106, Glyph::Help, QStringLiteral("帮助"), true},
        {QStringLiteral("btn_submit"), 106, Glyph::PaperPlane, QStringLiteral("交卷"), true},
    };
    for (const ExamButton &b : buttons) {
        for (const State state : {State::Normal, State::Hover, State::Pressed}) {
            // Buttons with pressed false, here only btn_cal, get just _normal and _hover files.
            if (state == State::Pressed && !b.pressed)
                continue;
            out.savePng(kMachineFolder, b.stem + suffix(state), examButton(b.width, b.glyph, b.text, state));
        }
    }
    // Both big buttons get all three states.
    for (const State state : {State::Normal, State::Hover, State::Pressed}) {
        out.savePng(kMachineFolder, QStringLiteral("btn_relogin") + suffix(state),
                    bigButton(QStringLiteral("重新登录(←)"), QColor(240, 140, 40), state));
        out.savePng(kMachineFolder, QStringLiteral("btn_beginmachine") + suffix(state),
                    bigButton(QStringLiteral("开始考试(→)"), QColor(40, 170, 80), state));
    }

    const QColor grey(224, 224, 224);
    const QColor orange(255, 96, 0);
    const QColor blue(41, 157, 216);
    // Two legends share the same three colours; the second gives them different labels and a
    // different order.
    out.savePng(
        kMachineFolder, QStringLiteral("ic_card_status.png"),
        legend({{grey, QStringLiteral("未答")}, {orange, QStringLiteral("当前")}, {blue, QStringLiteral("已答")}}));
    out.savePng(
        kMachineFolder, QStringLiteral("ic_card_status2.png"),
        legend({{blue, QStringLiteral("正确")}, {orange, QStringLiteral("错误")}, {grey, QStringLiteral("未答")}}));
    for (const bool up : {false, true}) {
        QImage arrow = ArtKit::canvas(7, 8);
        QPainter painter(&arrow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // The up and down arrows are mirror-image triangles in a 7 x 8 image, each 7 wide and 4.5
        // tall.
        if (up)
            painter.drawPolygon(QPolygonF({QPointF(0, 6), QPointF(7, 6), QPointF(3.5, 1.5)}));
        else
            painter.drawPolygon(QPolygonF({QPointF(0, 2), QPointF(7, 2), QPointF(3.5, 6.5)}));
        // Painting is ended before the image is handed to the writer.
        painter.end();
        out.savePng(kMachineFolder, up ? QStringLiteral("arrow_up.png") : QStringLiteral("arrow_down.png"), arrow);
    }
    out.savePng(kMachineFolder, QStringLiteral("dialog_bg_1.png"), tipBackground());

    QImage sky = ArtKit::canvas(1280, 706);
    {
        QPainter painter(&sky);
        // A vertical gradient across the full 706-pixel height, from a lighter blue at the top to
        // a deep blue at the bottom.
        QLinearGradient fall(0, 0, 0, 706);
        fall.setColorAt(0, QColor(40, 140, 215));
        fall.setColorAt(1, QColor(8, 64, 132));
        painter.fillRect(sky.rect(), fall);
    }
    out.savePng(kMachineFolder, QStringLiteral("machine_bg.png"), sky);
    out.savePng(kMachineFolder, QStringLiteral("login_bg.png"), loginPanel());
    // Two seat cards at different sizes; seatCard scales its text with the height.
    out.savePng(kMachineFolder, QStringLiteral("seat_no_bg.png"), seatCard(403, 254));
    out.savePng(kMachineFolder, QStringLiteral("seat_no2_bg.png"), seatCard(314, 206));
    out.savePng(kMachineFolder, QStringLiteral("check_full_bg.png"), checkCard());
    // Instruction rows are laid out by lines, each wrapping within the 314-pixel card.
    out.savePng(kMachineFolder, QStringLiteral("machine_instruction_bg.png"),
                lines(314, 278, QStringLiteral("操作说明"),
                      {QStringLiteral("1. 所有按键均可用鼠标操作。"),
                       QStringLiteral("2. 按字母键A～Z选择答案，再按一次取消该选择。"),
                       QStringLiteral("3. → 下一题　　← 上一题"), QStringLiteral("4. 2 计算器　3 帮助　4 交卷"),
                       QStringLiteral("5. 点击“帮助”按钮可查看操作说明及各题型说明。")}));
    out.savePng(kMachineFolder, QStringLiteral("material_bg.png"), candidateCard());
}
