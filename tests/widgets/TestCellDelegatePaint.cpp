/*
 * Paints single rows of NavDelegate, QuestionCellDelegate and ButtonCellDelegate into ARGB images
 * and reads pixel colours back. These checks cover backgrounds by state, separators, count badges,
 * hovered buttons and where text stops. Each image is filled black first and is taller than the
 * row, so anything the delegate leaves unpainted stands out. Hover is set up by sending a
 * button-less MouseMove to editorEvent before painting. The tests expect the delegate itself to
 * remember the pointer, since the later paint may use a different model. Positions are worked out
 * from the row's right edge x2 = width - 1.
 */
#include "widgets/ButtonCellDelegate.h"
#include "widgets/ItemPointer.h"
#include "widgets/NavDelegate.h"
#include "widgets/NavModel.h"
#include "widgets/QuestionCellDelegate.h"

#include "core/QuestionRecords.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

// What the list delegates paint where, read back from the pixels of one row
// painted into an image: backgrounds by state, separators, count badges, the
// highlighted button, and the time and name texts' extent.
class TestCellDelegatePaint : public QObject
{
    Q_OBJECT
private slots:
    void chapterTreeRows_data();
    void chapterTreeRows();
    void badgeCountIsCapped();
    void longSubChapterNameStopsBeforeItsBadge();
    void sectionRowBackgroundAndSeparator_data();
    void sectionRowBackgroundAndSeparator();
    void buttonUnderThePointerIsFilled_data();
    void buttonUnderThePointerIsFilled();
    void buttonTextsKeepClearOfTheirOutlines_data();
    void buttonTextsKeepClearOfTheirOutlines();
    void sectionWithoutAnswersHasNoTime();
    void longSectionNameIsCut();
    void quickReviewButtonUnderThePointer();

private:
    static QImage paintNavRow(const NavNode &node, bool selected, int width = 240);
    // On an image of `dpi` dots per inch; 0 for the screen's.
    static QImage paintSectionRow(QuestionCellDelegate &delegate, const SqliteData &section,
                                  QStyle::State state = QStyle::State_Enabled, int dpi = 0);
    // True when some pixel of the area differs from `colour`.
    static bool hasOtherThan(const QImage &image, const QRect &area, const QColor &colour);
};

namespace
{
// Passed to setColor and setHoverColor. The tests then expect kSkin in badges, filled buttons and
// the focus frame, and kLight in separators and selected sub-chapter rows.
const QColor kSkin(30, 144, 255, 255);
const QColor kLight(200, 225, 250, 255);
// Expected behind chapter rows and behind section rows that are selected or under the pointer.
const QColor kGreyBackground(245, 244, 244, 255);
// Section rows are painted 600 wide and 60 high.
constexpr int kSectionWidth = 600;
} // namespace

// One item pointing at node is painted with the delegate's own height into an image two lines
// taller, filled black beforehand. width defaults to 240.
QImage TestCellDelegatePaint::paintNavRow(const NavNode &node, bool selected, int width)
{
    QStandardItemModel model;
    auto *item = new QStandardItem(node.name);
    item->setData(ItemPointer::toVariant(&node), Qt::UserRole);
    model.appendRow(item);
    NavDelegate delegate;
    delegate.setColor(kSkin);
    delegate.setHoverColor(kLight);
    // The height comes from the delegate's sizeHint; chapterTreeRows expects 35 for level 1 and 30
    // for level 2.
    const int height = delegate.sizeHint(QStyleOptionViewItem(), model.index(0, 0)).height();
    QImage image(width, height + 2, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, height);
    // Only Enabled and optionally Selected are set, never hover or focus.
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

QImage TestCellDelegatePaint::paintSectionRow(QuestionCellDelegate &delegate, const SqliteData &section,
                                              QStyle::State state, int dpi)
{
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(ItemPointer::toVariant(&section), Qt::UserRole);
    model.appendRow(item);
    // One line taller than the 60-pixel row, so the last row line can be read against black.
    QImage image(kSectionWidth, 61, QImage::Format_ARGB32);
    if (dpi > 0) {
        // Dots per metre are dpi / 0.0254; for 96 dpi that is 3779.5, rounded to 3780. QImage
        // derives its logical DPI from these, so point-sized fonts painted on it grow with dpi.
        const int dotsPerMeter = qRound(dpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, kSectionWidth, 60);
    option.state = state;
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

// Bounds are inclusive through bottom() and right(). The loop returns true at the first differing
// pixel, and false for an empty area.
bool TestCellDelegatePaint::hasOtherThan(const QImage &image, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != colour)
                return true;
        }
    }
    return false;
}

void TestCellDelegatePaint::chapterTreeRows_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("childCount");
    QTest::addColumn<bool>("lastChild");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("badgeFill");
    QTest::addColumn<bool>("separator");
    // Chapters stay grey whether selected or not, show no badge, and end in a separator. An
    // invalid badgeFill means the badge probe should read the background.
    QTest::newRow("chapter") << 1 << 2 << false << false << kGreyBackground << QColor() << true;
    QTest::newRow("selected chapter keeps its grey") << 1 << 2 << false << true << kGreyBackground << QColor() << true;
    // Sub-chapters are white with a kSkin badge; only the last child of its chapter gets a
    // separator.
    QTest::newRow("sub-chapter") << 2 << 3 << false << false << QColor(Qt::white) << kSkin << false;
    QTest::newRow("last sub-chapter") << 2 << 3 << true << false << QColor(Qt::white) << kSkin << true;
    // Selection turns a sub-chapter's background kLight and its badge white.
    QTest::newRow("selected sub-chapter") << 2 << 3 << false << true << kLight << QColor(Qt::white) << false;
    // With no sections, no badge is painted at all.
    QTest::newRow("sub-chapter without sections") << 2 << 0 << false << false << QColor(Qt::white) << QColor() << false;
}

void TestCellDelegatePaint::chapterTreeRows()
{
    QFETCH(int, level);
    QFETCH(int, childCount);
    QFETCH(bool, lastChild);
    QFETCH(bool, selected);
    QFETCH(QColor, background);
    QFETCH(QColor, badgeFill);
    QFETCH(bool, separator);

    NavNode node;
    node.name = QStringLiteral("龋病");
    node.level = level;
    node.childCount = childCount;
    node.lastChild = lastChild;
    const int width = 240;
    const QImage image = paintNavRow(node, selected, width);
    const int height = level == 1 ? 35 : 30;
    // (235,3) is near the top-right corner, clear of the text and the badge.
    QCOMPARE(image.pixelColor(width - 5, 3), background);
    // The badge spans x2 - 50 .. x2 - 15 around the row's middle; its left end is round, so look a little inside.
    const QColor atBadge = image.pixelColor(width - 1 - 44, (height - 1) / 2);
    // The probe sits at x = 240 - 1 - 44 = 195, inside the badge's span 189..224, at y 14 for a
    // 30-high row.
    QCOMPARE(atBadge, badgeFill.isValid() ? badgeFill : background);
    // The separator runs along the row's last pixel line.
    QCOMPARE(image.pixelColor(width / 2, height - 1) == QColor(220, 220, 220), separator);
}

void TestCellDelegatePaint::badgeCountIsCapped()
{
    NavNode node;
    node.name = QStringLiteral("颌面部解剖");
    node.level = 2;
    const QRect badge(240 - 1 - 50, 15 - 7, 36, 15);
    auto badgeOf = [&](int count) {
        node.childCount = count;
        return paintNavRow(node, false).copy(badge);
    };
    // 1000 and 123456 paint identical pixels, while 998, 999 and 1000 all differ, so counts are
    // capped from 1000 on.
    QCOMPARE(badgeOf(1000), badgeOf(123456));
    QVERIFY(badgeOf(999) != badgeOf(1000));
    QVERIFY(badgeOf(999) != badgeOf(998));
}

void TestCellDelegatePaint::longSubChapterNameStopsBeforeItsBadge()
{
    NavNode node;
    // Thirty copies of one character, far wider than the row.
    node.name = QString(30, QChar(0x9F8B));
    node.level = 2;
    node.childCount = 6;
    const int width = 240;
    const QImage image = paintNavRow(node, false, width);
    // The badge's left end is at 240 - 1 - 50 = 189.
    const int badgeLeft = width - 1 - 50;
    // The name starts at 45 and fills the row up to a clear gap before the badge.
    QVERIFY(hasOtherThan(image, QRect(45, 8, 40, 14), Qt::white));
    QVERIFY(!hasOtherThan(image, QRect(badgeLeft - 4, 0, 4, 29), Qt::white));
    // Inside the badge's round left end only the badge itself shows, never the name.
    node.name = QStringLiteral("龋");
    const QImage alone = paintNavRow(node, false, width);
    const QRect badgeEnd(badgeLeft, 15 - 7, 7, 15);
    // The badge's left end, x 189..195 and y 8..22, matches the render with a one-character name,
    // so no glyph of the long name reaches into it.
    QCOMPARE(image.copy(badgeEnd), alone.copy(badgeEnd));
}

void TestCellDelegatePaint::sectionRowBackgroundAndSeparator_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("background");
    // The colour along the row's edges: the background, or the keyboard's frame.
    QTest::addColumn<QColor>("edge");
    // With no state bits beyond Enabled, the row is white through to its edges.
    QTest::newRow("plain") << int(QStyle::State_Enabled) << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("selected") << int(QStyle::State_Enabled | QStyle::State_Selected) << kGreyBackground
                              << kGreyBackground;
    QTest::newRow("pointer over it") << int(QStyle::State_Enabled | QStyle::State_MouseOver) << kGreyBackground
                                     << kGreyBackground;
    // With focus as well as selection, the fill stays grey but a kSkin frame runs along the edges.
    QTest::newRow("the keyboard on it") << int(QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_HasFocus)
                                        << kGreyBackground << kSkin;
}

void TestCellDelegatePaint::sectionRowBackgroundAndSeparator()
{
    QFETCH(int, state);
    QFETCH(QColor, background);
    QFETCH(QColor, edge);
    QuestionCellDelegate delegate;
    delegate.setColor(kSkin);
    delegate.setHoverColor(kLight);
    SqliteData section;
    section.value2 = QStringLiteral("龋病病因");
    section.value3 = QStringLiteral("2");
    section.value4 = QStringLiteral("0");
    section.value5 = QStringLiteral("0");
    const QImage image = paintSectionRow(delegate, section, QStyle::State(state));
    // (300,5) is near the top middle, clear of any text.
    QCOMPARE(image.pixelColor(300, 5), background);
    // The last line, y 59, is kLight in every state: the separator is drawn in the hover colour.
    QCOMPARE(image.pixelColor(300, 59), kLight);
    // Probes sit one pixel inside the top, left and right edges and two pixels above the bottom.
    // They show the background unless the keyboard frame is there.
    for (const QPoint &point : {QPoint(300, 1), QPoint(1, 30), QPoint(kSectionWidth - 2, 30), QPoint(300, 57)})
        QVERIFY2(image.pixelColor(point) == edge, qPrintable(QStringLiteral("at %1,%2").arg(point.x()).arg(point.y())));
}

void TestCellDelegatePaint::buttonUnderThePointerIsFilled_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("startFilled");
    QTest::addColumn<bool>("clearFilled");
    QTest::newRow("over start") << QPoint(kSectionWidth - 218, 46) << true << false;
    QTest::newRow("over clear") << QPoint(kSectionWidth - 152, 46) << false << true;
    QTest::newRow("between") << QPoint(kSectionWidth - 185, 46) << false << false;
}

void TestCellDelegatePaint::buttonUnderThePointerIsFilled()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, startFilled);
    QFETCH(bool, clearFilled);
    QuestionCellDelegate delegate;
    delegate.setColor(kSkin);
    delegate.setHoverColor(kLight);
    SqliteData section;
    section.value2 = QStringLiteral("龋病病因");
    section.value3 = QStringLiteral("2");

    // This model serves only the move. paintSectionRow builds its own, so the hovered button must
    // be held by the delegate.
    QStandardItemModel model(1, 1);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, kSectionWidth, 60);
    // A position relative to option.rect, which starts at 0,0, so row and image coordinates agree.
    QMouseEvent move(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    delegate.editorEvent(&move, &model, option, model.index(0, 0));

    const QImage image = paintSectionRow(delegate, section);
    // Inside each button, clear of its centred text.
    QCOMPARE(image.pixelColor(kSectionWidth - 246, 40) == kSkin, startFilled);
    QCOMPARE(image.pixelColor(kSectionWidth - 180, 40) == kSkin, clearFilled);
}

void TestCellDelegatePaint::buttonTextsKeepClearOfTheirOutlines_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("underPointer");
    // Points grow with the screen's resolution, the buttons do not.
    for (int dpi : {96, 120, 144}) {
        QTest::addRow("开始做题, %d dpi", dpi) << dpi << 0 << false;
        QTest::addRow("清空记录, %d dpi", dpi) << dpi << 1 << false;
        QTest::addRow("开始做题 under the pointer, %d dpi", dpi) << dpi << 0 << true;
    }
}

void TestCellDelegatePaint::buttonTextsKeepClearOfTheirOutlines()
{
    QFETCH(int, dpi);
    QFETCH(int, button);
    QFETCH(bool, underPointer);
    QuestionCellDelegate delegate;
    delegate.setColor(kSkin);
    delegate.setHoverColor(kLight);
    SqliteData section;
    section.value2 = QStringLiteral("龋病病因");
    section.value3 = QStringLiteral("2");
    // The buttons lie at x + w - 248 and x + w - 182, top 38, 60 x 17; the
    // outline runs along their top and left edges and just past their right and bottom ones.
    const QRect box(kSectionWidth - 248 + button * 66, 38, 60, 17);
    if (underPointer) {
        QStandardItemModel model(1, 1);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, kSectionWidth, 60);
        // The centre of start's box is (381,46).
        QMouseEvent move(QEvent::MouseMove, box.center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        delegate.editorEvent(&move, &model, option, model.index(0, 0));
    }
    const QImage image = paintSectionRow(delegate, section, QStyle::State_Enabled, dpi);
    // The hovered button is filled with kSkin; otherwise its inside is white.
    const QColor fill = underPointer ? kSkin : QColor(Qt::white);

    // The text's pixels: whatever differs from the fill inside the outline,
    // but for the corners, where the rounded outline reaches in.
    const QRect inside = box.adjusted(1, 1, 0, 0);
    const auto inCorner = [&inside](int x, int y) {
        // Drops a 2 × 2 square at each corner of inside; for start that is x < 355 or x > 409,
        // together with y < 41 or y > 52.
        return (x < inside.left() + 2 || x > inside.right() - 2) && (y < inside.top() + 2 || y > inside.bottom() - 2);
    };
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!inCorner(x, y) && image.pixelColor(x, y) != fill)
                ink |= QRect(x, y, 1, 1);
        }
    }
    // The text must have left some ink inside the button at all.
    QVERIFY(!ink.isEmpty());
    // At least a pixel of the fill between the text and the outline all round.
    const QRect clear = box.adjusted(2, 2, -1, -1);
    QVERIFY2(clear.contains(ink), qPrintable(QStringLiteral("text at %1,%2 %3 x %4 in the button at %5,%6")
                                                 .arg(ink.x())
                                                 .arg(ink.y())
                                                 .arg(ink.width())
                                                 .arg(ink.height())
                                                 .arg(box.x())
                                                 .arg(box.y())));
}

void TestCellDelegatePaint::sectionWithoutAnswersHasNoTime()
{
    QuestionCellDelegate delegate;
    delegate.setColor(kSkin);
    delegate.setHoverColor(kLight);
    SqliteData section;
    section.value2 = QStringLiteral("龋病病因");
    section.value3 = QStringLiteral("2");
    // x 15..214 and y 46..57, the band where the time text would go.
    const QRect timeLine(15, 46, 200, 12);
    // While section.time keeps its default, nothing is drawn in that band; once a time is set, ink
    // appears there.
    QVERIFY(!hasOtherThan(paintSectionRow(delegate, section), timeLine, Qt::white));
    section.time = QDateTime(QDate(2024, 5, 6), QTime(9, 15));
    QVERIFY(hasOtherThan(paintSectionRow(delegate, section), timeLine, Qt::white));
}

void TestCellDelegatePaint::longSectionNameIsCut()
{
    QuestionCellDelegate delegate;
    delegate.setColor(kSkin);
    delegate.setHoverColor(kLight);
    SqliteData section;
    section.value3 = QStringLiteral("2");
    // Sixty copies of one character, wider than the name band.
    section.value2 = QString(60, QChar(0x9F8B));
    // The name band ends (w - 30) / 2 + 20 pixels after its start at 15.
    const int end = 15 + (kSectionWidth - 30) / 2 + 20;
    const QImage image = paintSectionRow(delegate, section);
    QVERIFY(hasOtherThan(image, QRect(15, 12, end - 15, 12), Qt::white));
    // x 321..349 stays white: nothing past the band, up to just left of start at 352.
    QVERIFY(!hasOtherThan(image, QRect(end + 1, 12, kSectionWidth - 250 - end - 1, 12), Qt::white));
}

void TestCellDelegatePaint::quickReviewButtonUnderThePointer()
{
    ButtonCellDelegate delegate;
    delegate.setColor(kSkin);
    delegate.setHoverColor(kLight);
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("第一章")));
    QStyleOptionViewItem option;
    // A row 400 wide and 40 high; x2 is 399, so the button spans x 295..379 and y 7..31.
    option.rect = QRect(0, 0, 400, 40);
    option.state = QStyle::State_Enabled;
    auto paintRow = [&] {
        QImage image(400, 41, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    // The button lies at (x2 - 104, 7), 85 x 25.
    QMouseEvent away(QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    delegate.editorEvent(&away, &model, option, model.index(0, 0));
    QImage image = paintRow();
    // With the pointer at (20,20), away from the button, its corner (295,7) shows the kSkin
    // outline and (297,9) inside stays white.
    QCOMPARE(image.pixelColor(399 - 104, 7), kSkin);
    QCOMPARE(image.pixelColor(399 - 102, 9), QColor(Qt::white));
    QMouseEvent over(QEvent::MouseMove, QPointF(350, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    delegate.editorEvent(&over, &model, option, model.index(0, 0));
    image = paintRow();
    // With the pointer at (350,20), inside the button, the inside is filled kSkin, while (294,9)
    // just left of the button stays white.
    QCOMPARE(image.pixelColor(399 - 102, 9), kSkin);
    QCOMPARE(image.pixelColor(399 - 103 - 2, 9), QColor(Qt::white));
    // The row's last line, y 39, is the separator in kLight.
    QCOMPARE(image.pixelColor(200, 39), kLight);
}

QTEST_MAIN(TestCellDelegatePaint)
#include "TestCellDelegatePaint.moc"
