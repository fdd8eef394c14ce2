/*
 * Builds VideoMainUi the way the main window does, over a LessonListFixture database, and checks
 * which page fills the content area and how the four side buttons' states follow clicks. Buttons
 * are reached by id 0–3 through the object names pushButton_1 to pushButton_4, and states() joins
 * their getState values, where 2 marks the selected one. The tests expect the lesson list to be
 * built on the first click of button 1 and reused afterwards, button 2 to emit sendVideoTalk
 * without changing the page, and button 3 to switch the stacked widget to the report page. Colours
 * are checked by counting pixels of an "r,g,b,a" text with pixelsOf after setSkinColor.
 */
#include "support/LessonListFixture.h"

#include "support/PixelCount.h"
#include "video/ui/VideoFilesUi.h"
#include "video/ui/VideoHomePageUi.h"
#include "video/ui/VideoMainUi.h"
#include "widgets/PushButton.h"

#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using PixelCount::pixelsOf;

// The video section as the main window makes it: the four buttons, the home page
// and the lesson list in the content area, the dialogue exam request, the reports
// of the video-lesson exam and the skin.
class TestVideoSection : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTheHomePage();
    void lessonListIsBuiltOnce_data();
    void lessonListIsBuiltOnce();
    void exerciseButtonAsksEveryTime_data();
    void exerciseButtonAsksEveryTime();
    void reportsOfTheVideoExam();
    void skinChangeRecolours();
    void marksAndAccentBarsTakeTheSkin();

private:
    // Buttons are set up and coloured with the fixture's skin, then the section is sized and shown
    // so the pixel counts have something drawn.
    static std::unique_ptr<VideoMainUi> openSection();
    // Ids are zero-based, while the object names start at 1.
    static PushButton *button(VideoMainUi *section, int id)
    {
        return section->findChild<PushButton *>(QStringLiteral("pushButton_%1").arg(id + 1));
    }
    static void click(VideoMainUi *section, int id) { QTest::mouseClick(button(section, id), Qt::LeftButton); }
    // The buttons' states in id order, "2000" with button 0 selected.
    static QString states(VideoMainUi *section);
    // The page in the content area.
    static QWidget *content(VideoMainUi *section);
    // Page 0 holds the content area and page 1 the report list, as the tests below expect.
    static int stackedPage(VideoMainUi *section)
    {
        return section->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex();
    }
};

std::unique_ptr<VideoMainUi> TestVideoSection::openSection()
{
    std::unique_ptr<VideoMainUi> section(new VideoMainUi);
    section->initButtons(QLatin1String(LessonListFixture::kSkin));
    section->setSkinColor(QLatin1String(LessonListFixture::kSkin));
    section->resize(1000, 600);
    section->show();
    return section;
}

QString TestVideoSection::states(VideoMainUi *section)
{
    QString text;
    for (int id = 0; id < 4; ++id)
        text += QString::number(button(section, id)->getState());
    return text;
}

QWidget *TestVideoSection::content(VideoMainUi *section)
{
    // Returns the area's only widget, or null when it holds none or more than one, so a page left
    // behind next to another also fails.
    const QLayout *area = section->findChild<QLayout *>(QStringLiteral("verticalLayout_Main"));
    return area->count() == 1 ? area->itemAt(0)->widget() : nullptr;
}

void TestVideoSection::opensOnTheHomePage()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    auto section = openSection();
    QCOMPARE(states(section.get()), QStringLiteral("2000"));
    QCOMPARE(stackedPage(section.get()), 0);
    QVERIFY(qobject_cast<VideoHomePageUi *>(content(section.get())));
    QVERIFY(content(section.get())->isVisible());
    auto *title = content(section.get())->findChild<QLabel *>(QStringLiteral("label_new_5"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("关于视频"));
    QVERIFY2(title->font().weight() >= QFont::Bold, qPrintable(QString::number(title->font().weight())));
    // No lesson list exists before its button is pressed.
    QVERIFY(section->findChildren<VideoFilesUi *>().isEmpty());
    const QStringList texts{"  视频首页", "  观看视频", "  试题练习", "  试题报表"};
    for (int id = 0; id < 4; ++id)
        QCOMPARE(button(section.get(), id)->text(), texts.at(id));
}

void TestVideoSection::lessonListIsBuiltOnce_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::newRow("twice") << QList<int>{1, 1};
    QTest::newRow("home in between") << QList<int>{1, 0, 1};
    QTest::newRow("reports in between") << QList<int>{1, 3, 1};
    QTest::newRow("exercise in between") << QList<int>{1, 2, 1};
}

void TestVideoSection::lessonListIsBuiltOnce()
{
    QFETCH(QList<int>, clicks);
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    auto section = openSection();
    click(section.get(), clicks.first());
    auto *lessons = qobject_cast<VideoFilesUi *>(content(section.get()));
    QVERIFY(lessons);
    QCOMPARE(lessons->findChild<QTreeWidget *>()->topLevelItemCount(), 2);
    // A second set-up would find no category.
    QVERIFY(SmallBankCopy::exec({"delete from vCate"}));

    for (int id : clicks.mid(1))
        click(section.get(), id);
    QCOMPARE(content(section.get()), lessons);
    QVERIFY(lessons->isVisible());
    QCOMPARE(stackedPage(section.get()), 0);
    QCOMPARE(states(section.get()), QStringLiteral("0200"));
    QCOMPARE(lessons->findChild<QTreeWidget *>()->topLevelItemCount(), 2);
    QCOMPARE(section->findChildren<VideoFilesUi *>().size(), 1);
}

// The starting page is either the home page (button 0) or the lesson list (button 1), with the
// button states expected there.
void TestVideoSection::exerciseButtonAsksEveryTime_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("states");
    QTest::newRow("from the home page") << 0 << "2000";
    QTest::newRow("from the lesson list") << 1 << "0200";
}

void TestVideoSection::exerciseButtonAsksEveryTime()
{
    QFETCH(int, shown);
    QFETCH(QString, states);
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    auto section = openSection();
    click(section.get(), shown);
    QWidget *page = content(section.get());
    QSignalSpy asked(section.get(), &VideoMainUi::sendVideoTalk);

    for (int press = 0; press < 3; ++press)
        click(section.get(), 2);
    // Each of the three presses sends one request with the argument 4.
    QCOMPARE(asked.count(), 3);
    for (const QVariantList &arguments : asked)
        QCOMPARE(arguments, QVariantList{4});
    QCOMPARE(content(section.get()), page);
    QVERIFY(page->isVisible());
    QCOMPARE(this->states(section.get()), states);

    // Pressing the shown page's button after the request shows it again.
    click(section.get(), shown);
    QCOMPARE(content(section.get()), page);
    QCOMPARE(asked.count(), 3);
}

// Inserts five ConfigTable rows with keys 1–5 and kinds 0, 4, 2, 4, 3. For example, number 2 gets
// key '2' and kind 4. The report list must show only the 2 rows of kind 4.
void TestVideoSection::reportsOfTheVideoExam()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    QStringList reports;
    const QList<int> kinds{0, 4, 2, 4, 3};
    for (int number = 1; number <= kinds.size(); ++number) {
        reports << QStringLiteral("insert into ConfigTable (Key, V1, V2, V3, V4, V5) values "
                                  "('%1', '2026-12-0%1 10:00:00', '%2', '<p>r</p>', '4/1/2', %1)")
                       .arg(number)
                       .arg(kinds.at(number - 1));
    }
    QVERIFY(SmallBankCopy::exec(reports));
    auto section = openSection();
    click(section.get(), 3);
    QCOMPARE(stackedPage(section.get()), 1);
    QCOMPARE(section->findChild<QTableWidget *>(QStringLiteral("tableWidget"))->rowCount(), 2);

    // The return button on the report page leads back to stacked page 0, the home page and home
    // selected.
    auto *back = section->findChild<QPushButton *>(QStringLiteral("pushButton_videoreport"));
    QVERIFY(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(stackedPage(section.get()), 0);
    QCOMPARE(states(section.get()), QStringLiteral("2000"));
    QVERIFY(qobject_cast<VideoHomePageUi *>(content(section.get())));
}

void TestVideoSection::skinChangeRecolours()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString oldSkin = QLatin1String(LessonListFixture::kSkin);
    const QString oldLight = QLatin1String(LessonListFixture::kLight);
    const QString newSkin = QStringLiteral("200,30,40,255");
    const QString newLight = QStringLiteral("250,215,220,255");
    // Half of the first lesson is on disk: its row shows a progress bar in the skin's colour.
    QVERIFY(fixture.placeLessonFile(QStringLiteral("03-龋病"), QByteArray(500, 'x')));
    QVERIFY(LessonListFixture::storeLesson(3, 1, 1000, 500));
    auto section = openSection();
    click(section.get(), 1);
    VideoTableWidgetCell *row = section->findChild<VideoTableWidgetCell *>();
    QVERIFY(row);
    // The direct child "widget" of "page" is drawn in the light colour.
    auto *bar = section->findChild<QWidget *>(QStringLiteral("page"))
                    ->findChild<QWidget *>(QStringLiteral("widget"), Qt::FindDirectChildrenOnly);
    QVERIFY(pixelsOf(button(section.get(), 1), oldSkin) > 0);
    QVERIFY(pixelsOf(bar, oldLight) > 0);

    // The light colour is read from PublicData, so it is set before setSkinColor is called.
    PublicData::getPublicData()->skinLightColor = newLight;
    section->setSkinColor(newSkin);
    // The selected button stays selected, in the new colour; the others have none.
    QCOMPARE(states(section.get()), QStringLiteral("0200"));
    QVERIFY(pixelsOf(button(section.get(), 1), newSkin) > 0);
    QCOMPARE(pixelsOf(button(section.get(), 1), oldSkin), 0);
    for (int id : {0, 2, 3})
        QCOMPARE(pixelsOf(button(section.get(), id), newSkin), 0);
    QVERIFY(pixelsOf(bar, newLight) > 0);
    QCOMPARE(pixelsOf(bar, oldLight), 0);

    // The lesson list takes the colour when its button shows it again: a row's progress.
    click(section.get(), 0);
    PublicData::getPublicData()->skinLightColor = oldLight;
    section->setSkinColor(oldSkin);
    click(section.get(), 1);
    QVERIFY(pixelsOf(LessonListFixture::bar(row), oldSkin) > 0);
    QCOMPARE(pixelsOf(LessonListFixture::bar(row), newSkin), 0);
    click(section.get(), 0);
    PublicData::getPublicData()->skinLightColor = newLight;
    section->setSkinColor(newSkin);
    QVERIFY(pixelsOf(LessonListFixture::bar(row), oldSkin) > 0);
    click(section.get(), 1);
    QVERIFY(pixelsOf(LessonListFixture::bar(row), newSkin) > 0);
    QCOMPARE(pixelsOf(LessonListFixture::bar(row), oldSkin), 0);

    // The report list took the colour too: its return button is drawn in it.
    click(section.get(), 3);
    auto *back = section->findChild<QPushButton *>(QStringLiteral("pushButton_videoreport"));
    QVERIFY(pixelsOf(back, newSkin) > 0);
    QCOMPARE(pixelsOf(back, oldSkin), 0);
    // After the reports a skin change draws no button as selected but the reports' own.
    section->setSkinColor(oldSkin);
    QCOMPARE(states(section.get()), QStringLiteral("0002"));
}

// The accent labels and the chosen category's mark must take the skin colour, and the mark must
// never use the platform highlight.
void TestVideoSection::marksAndAccentBarsTakeTheSkin()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString skin = QLatin1String(LessonListFixture::kSkin);
    const QString pink = QStringLiteral("255,127,167,255");
    // True only when every pixel of the label is the colour; a width of 0 fails, so a collapsed
    // label cannot pass.
    const auto wholly = [](QWidget *label, const QString &colour) {
        return label->width() > 0 && pixelsOf(label, colour) == label->width() * label->height();
    };
    auto section = openSection();
    auto *homeAccent = section->findChild<VideoHomePageUi *>()->findChild<QLabel *>(QStringLiteral("label_12"));
    QVERIFY(wholly(homeAccent, skin));
    // The page in view follows a skin change at once.
    section->setSkinColor(pink);
    QVERIFY(wholly(homeAccent, pink));

    click(section.get(), 1);
    auto *list = section->findChild<VideoFilesUi *>();
    for (const char *name : {"label_10", "label_11"})
        QVERIFY2(wholly(list->findChild<QLabel *>(QLatin1String(name)), pink), name);
    // The chosen category is marked in the skin's colour, nowhere in the platform's highlight.
    auto *categories = list->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QVERIFY(categories->currentItem() != nullptr);
    // The highlight is formatted as "r,g,b" with no alpha, and the test expects no pixel of that
    // colour anywhere in the tree.
    const QColor highlight = categories->palette().color(QPalette::Highlight);
    QCOMPARE(pixelsOf(categories,
                      QStringLiteral("%1,%2,%3").arg(highlight.red()).arg(highlight.green()).arg(highlight.blue())),
             0);
    QVERIFY(pixelsOf(categories, pink) > 0);
}

QTEST_MAIN(TestVideoSection)
#include "TestVideoSection.moc"
