/*
 * Drives SingleQuestionModelFrom over sections of the small bank that PracticeFormFixture opens
 * with a given page size (questionCellCount). Each test builds a form, calls initData and waits
 * for the asynchronous page to fill. It then clicks buttons or calls slots directly and checks the
 * answered ring, the end-of-section report text and its buttons, the values of
 * sendQuestionsFormCloseEvent, or the clock label. cleanup closes whatever windows a test left
 * behind.
 */
#include "practice/QuestionCellForm.h"
#include "practice/SingleQuestionModelFrom.h"
#include "practice/YNCellForm.h"
#include "support/EventWait.h"
#include "widgets/CRoundProcessBar.h"

#include <QRadioButton>
#include <QtTest>

#include "PracticeFormFixture.h"

// The practice form's counts: the ring of answered questions after each answer,
// the end-of-section report for a middle and a last section (and none when its
// count cannot be read), the choice it passes on, and the clock. Sub-chapter 11
// holds 112 (middle: 3 questions, 1 right, 2 wrong) and 111 (last: 3 unanswered,
// q104 single choice right B, q105 yes/no right A); 31 holds 311 and 312.
class TestPracticeFormCounters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void endOfSectionText_data();
    void endOfSectionText();
    void countersAfterAnswering();
    void endDialogChoicePassedOn_data();
    void endDialogChoicePassedOn();
    void returnButton();
    void failedCountQueries();
    void clock();

private:
    // Looks the ring up by object name on every call, so each check reads the ring's current
    // value.
    static CRoundProcessBar *ring(SingleQuestionModelFrom &form)
    {
        return form.findChild<CRoundProcessBar *>(QStringLiteral("progressBar_count"));
    }
    // Index i follows the page's question order: in section 111, index 0 is the single choice cell
    // and index 2 the yes/no cell, as countersAfterAnswering casts them.
    static QWidget *cell(SingleQuestionModelFrom &form, int i)
    {
        return PracticeFormFixture::page(form)->itemAt(i)->widget();
    }
};

void TestPracticeFormCounters::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestPracticeFormCounters::cleanup()
{
    PracticeFormFixture::closeStrayWindows();
}

// Each row gives the section, the mode passed to initData, the exact report text and the label
// expected on pushButton_next: 下一节 for a middle section, 取消 for a last one. Row 321 is opened with
// mode 0, as 112 is, yet expects the last-section wording.
void TestPracticeFormCounters::endOfSectionText_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstButton");
    QTest::newRow("middle section") << 112 << 0 << "小节最后一页了，您真棒!\n 总题数:3 正确:1 错误:2 未答:0"
                                    << "下一节";
    QTest::newRow("middle section, from the study home page")
        << 311 << 2 << "小节最后一页了，您真棒!\n 总题数:2 正确:0 错误:0 未答:2"
        << "下一节";
    QTest::newRow("last section") << 111 << 0 << "这是【子章节】最后一章了，您真棒!\n 总题数:3 正确:0 错误:0 未答:3"
                                  << "取消";
    QTest::newRow("last section, from the study home page")
        << 312 << 2 << "这是【子章节】最后一章了，您真棒!\n 总题数:2 正确:0 错误:0 未答:2"
        << "取消";
    QTest::newRow("last section handed over as middle")
        << 321 << 0 << "这是【子章节】最后一章了，您真棒!\n 总题数:4 正确:0 错误:0 未答:4"
        << "取消";
}

void TestPracticeFormCounters::endOfSectionText()
{
    QFETCH(int, section);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, firstButton);
    // Ten cells per page is more than any of these sections holds (two to four questions), so the
    // first page is the whole section and the next press gives the report.
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("10")}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    // The same colour must show up as rgb(39,153,250,255) in the report button's style sheet, so
    // the dialog takes the form's skin colour.
    form.setSkinColor(QStringLiteral("39,153,250,255"));
    // The third argument is the name set inside 【】 in the last-section text; the middle-section
    // text does not contain it.
    form.initData(fixture.section(section), mode, QStringLiteral("子章节"));
    QTRY_VERIFY_WITH_TIMEOUT(PracticeFormFixture::page(form)->count() > 0, kEventWaitMs);

    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    // Compared with no wait: the report text is already there when the click returns.
    QCOMPARE(PracticeFormFixture::endText(), text);
    auto *dialog = PracticeFormFixture::shownWindow<ReturnQuestionsDialog>();
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_next"))->text(), firstButton);
    QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_next"))
                ->styleSheet()
                .contains(QStringLiteral("rgb(39,153,250,255)")));
}

void TestPracticeFormCounters::countersAfterAnswering()
{
    // A page size of 3 equals section 111's three questions, so they show as 1, 2, 3 and the
    // ring's maximum is 3.
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("3")}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    form.show();
    form.initData(fixture.section(111), 0, QStringLiteral("牙体解剖"));
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), (QStringList{"1", "2", "3"}), kEventWaitMs);
    QCOMPARE(ring(form)->getValueText(), QStringLiteral("0"));
    QCOMPARE(ring(form)->getMaxValue(), 3.0f);

    auto *choice = qobject_cast<QuestionCellForm *>(cell(form, 0));
    QVERIFY(choice);
    choice->chooseOption(1); // B, right
    QCOMPARE(ring(form)->getValueText(), QStringLiteral("1"));
    choice->chooseOption(0); // changed to A: still one question answered
    QCOMPARE(ring(form)->getValueText(), QStringLiteral("1"));

    auto *yesNo = qobject_cast<YNCellForm *>(cell(form, 2));
    QVERIFY(yesNo);
    // Answers the yes/no question; the ring now counts two answered questions, whether right or
    // wrong.
    QTest::mouseClick(yesNo->findChild<QRadioButton *>(QStringLiteral("radioButton")), Qt::LeftButton);
    QCOMPARE(ring(form)->getValueText(), QStringLiteral("2"));

    // The report counts the answers as they stand now: q104 wrong, q105 right.
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    // Worked count: q104 now A (wrong), q105 right, the third question unanswered, giving 3 in
    // all, 1 right, 1 wrong, 1 unanswered.
    QCOMPARE(PracticeFormFixture::endText(),
             QStringLiteral("这是【牙体解剖】最后一章了，您真棒!\n 总题数:3 正确:1 错误:1 未答:1"));
}

// Each row lists the values sendQuestionsFormCloseEvent must carry after the press: 0 for the next
// section, 1 for back to the list, and no emission at all for cancel on a last section or for the
// close button.
void TestPracticeFormCounters::endDialogChoicePassedOn_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("sent");
    QTest::newRow("middle, next section") << 112 << "pushButton_next" << QList<int>{0};
    QTest::newRow("middle, back to the list") << 112 << "pushButton_returnquestions" << QList<int>{1};
    QTest::newRow("last, cancel") << 111 << "pushButton_next" << QList<int>();
    QTest::newRow("last, back to the list") << 111 << "pushButton_returnquestions" << QList<int>{1};
    QTest::newRow("close button") << 112 << "pushButton_exit" << QList<int>();
}

void TestPracticeFormCounters::endDialogChoicePassedOn()
{
    QFETCH(int, section);
    QFETCH(QString, button);
    QFETCH(QList<int>, sent);
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("10")}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    // The spy is attached before initData, so an emission during loading would also show up in the
    // list.
    QSignalSpy spy(&form, &SingleQuestionModelFrom::sendQuestionsFormCloseEvent);
    form.initData(fixture.section(section), 0, QString());
    QTRY_VERIFY_WITH_TIMEOUT(PracticeFormFixture::page(form)->count() > 0, kEventWaitMs);
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    auto *dialog = PracticeFormFixture::shownWindow<ReturnQuestionsDialog>();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);

    QList<int> received;
    // The first argument of every emission is collected in order, so a missing, extra or doubled
    // emission makes the list differ.
    for (const QList<QVariant> &arguments : qAsConst(spy))
        received.append(arguments.at(0).toInt());
    QCOMPARE(received, sent);
    // Every button, including those that emit nothing, must leave the report closed.
    QVERIFY(!PracticeFormFixture::shownWindow<ReturnQuestionsDialog>());
}

void TestPracticeFormCounters::returnButton()
{
    // No fixture and no initData: the return button works on a form that never got a section,
    // emitting 1 exactly once.
    SingleQuestionModelFrom form;
    QSignalSpy spy(&form, &SingleQuestionModelFrom::sendQuestionsFormCloseEvent);
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_return"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 1);
}

void TestPracticeFormCounters::failedCountQueries()
{
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("10")}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    form.initData(fixture.section(111), 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), (QStringList{"1", "2", "3"}), kEventWaitMs);

    // A bank that went away: neither count can be read.
    SqliteClass::instance()->closeDatabase();
    // Reports an answer to the form directly, as a cell would; with the bank closed the ring keeps
    // its old value of 0.
    form.receiveState(0, 1, QStringLiteral("B"));
    QCOMPARE(ring(form)->getValueText(), QStringLiteral("0"));
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    // Posted events are flushed first, so a report shown through a queued call would already be a
    // top-level widget when the loop checks.
    QCoreApplication::sendPostedEvents();
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<ReturnQuestionsDialog *>(widget));
}

void TestPracticeFormCounters::clock()
{
    // receiveTimeOut is called directly and adds one second per call; no timer runs.
    SingleQuestionModelFrom form;
    QCOMPARE(PracticeFormFixture::text(form, "label_time"), QStringLiteral("计时:00:00:00"));
    form.receiveTimeOut();
    QCOMPARE(PracticeFormFixture::text(form, "label_time"), QStringLiteral("计时:00:00:01"));
    // 1 + 3598 calls make 3599 s, shown as 00:59:59; one more call rolls over to 01:00:00.
    for (int i = 1; i < 3599; ++i)
        form.receiveTimeOut();
    QCOMPARE(PracticeFormFixture::text(form, "label_time"), QStringLiteral("计时:00:59:59"));
    form.receiveTimeOut();
    QCOMPARE(PracticeFormFixture::text(form, "label_time"), QStringLiteral("计时:01:00:00"));
    // 3600 + 32709 s = 36309 s = 10 h 5 min 9 s, so the hours field holds two digits.
    for (int i = 0; i < 9 * 3600 + 5 * 60 + 9; ++i)
        form.receiveTimeOut();
    QCOMPARE(PracticeFormFixture::text(form, "label_time"), QStringLiteral("计时:10:05:09"));
}

QTEST_MAIN(TestPracticeFormCounters)
#include "TestPracticeFormCounters.moc"
