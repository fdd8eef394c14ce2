#include "LearnerRecordsFixture.h"

#include <QDate>
#include <QPointer>
#include <QSettings>
#include <QtTest>

#include <memory>

#include "db/AnswerSaveQueue.h"
#include "db/BankConnection.h"
#include "practice/QuestionCellActions.h"
#include "practice/QuestionsForm.h"
#include "practice/SingleQuestionModelFrom.h"
#include "records/CollectionWidget.h"
#include "records/ErrorQuestionWidget.h"
#include "records/NewKnowWidget.h"
#include "records/UserTextWidget.h"
#include "support/BankLockHolder.h"
#include "support/CellAnswering.h"
#include "support/EventWait.h"
#include "support/KilledWhileWaiting.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"

// An answer given on any page that takes answers while another program holds the bank waits,
// and goes in once the lock goes (or at the next start, after a kill) over what the bank held
// when the page read the question: an answer stored in an earlier run or by another copy
// before the read, whatever the page shows of it (the chapter page reads no answer time, the
// wrong-answer and review lists offer the question afresh). Only an answer the page never read
// and this run never stored keeps it out, and that is told.
class TestAnswerOverWhatThePageRead : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answerGoesInOverWhatThePageRead_data();
    void answerGoesInOverWhatThePageRead();

private:
    enum Page { ChapterPractice, WholeChapter, WrongAnswers, Favourites, Notes, Review };
    // Who stored the answer the question holds before the learner answers it on the page.
    enum StoredBy { EarlierRun, OtherCopyBeforeTheRead, OtherCopyAfterTheRead };
    enum Ending { LockGoes, KilledThenStarted };

    // Opens the page as its host does, on the question's category or list.
    void open(Page page);
    // The cell of the question the page shows now, or null.
    QWidget *cellOf(int queId) const;
    static QString bankFile() { return SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"); }

    std::unique_ptr<ProgramLog> m_log;
    std::unique_ptr<LearnerRecordsFixture> m_bank;
    std::unique_ptr<QWidget> m_page;
    std::unique_ptr<SqliteData> m_section;
};

namespace
{
// q102: the single choice of group 2, the first question of category 112 in every order.
const int kQuestion = 102;
const int kCategory = 112;
// Longer than the test: the lock goes when the test lets go of it.
const unsigned long kLockHeldToTheEndMs = 600000;

// Today, so that the review page lists the question it shows first.
QString answeredToday(const char *time)
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

// The learner's answer to the question as a copy of the program stores it, in one transaction.
QStringList storeStatements(const QString &answer, const QString &time)
{
    return {QStringLiteral("update tQue set userAnswer = '%1', userStatus = '2', userTime = '%2' where queId = %3")
                .arg(answer, time)
                .arg(kQuestion),
            QStringLiteral("insert into tQueLog (queId, type, userStatus, userAnswer, userTime) "
                           "values (%3, '001', '2', '%1', '%2')")
                .arg(answer, time)
                .arg(kQuestion)};
}

QString storedAnswer()
{
    return LearnerRecordsFixture::column(kQuestion, QStringLiteral("userAnswer"));
}

QString lastLoggedAnswer()
{
    return SmallBankCopy::scalar(
               QStringLiteral("select userAnswer from tQueLog where queId = %1 order by rowid desc limit 1")
                   .arg(kQuestion))
        .toString();
}
} // namespace

void TestAnswerOverWhatThePageRead::init()
{
    SaveFailureBoxes::reset();
    // The program's folder is the fixture's, and so are its Config.ini and logs.txt.
    m_bank = std::make_unique<LearnerRecordsFixture>();
    QVERIFY(m_bank->isOpen());
    m_log = std::make_unique<ProgramLog>();
    // The chapter page shows the whole category at once, so the question is on its first page.
    QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("QuestionCell/questionCellCount"), 10);
    // The question alone on each list: wrong, a favourite, with a note.
    QVERIFY(LearnerRecordsFixture::forgetLearner());
    QVERIFY(SmallBankCopy::exec(
        {QStringLiteral("update tQue set userFav = '1', userNote = '记一笔' where queId = %1").arg(kQuestion)}));
}

void TestAnswerOverWhatThePageRead::cleanup()
{
    m_page.reset();
    m_section.reset();
    SaveFailureBoxes::reset();
    m_log.reset();
    m_bank.reset();
}

void TestAnswerOverWhatThePageRead::open(Page page)
{
    const QString colour = QStringLiteral("41,157,216,255");
    switch (page) {
    case ChapterPractice: {
        auto *form = new SingleQuestionModelFrom;
        m_page.reset(form);
        SqliteData *section = nullptr;
        QCOMPARE(SqliteClass::instance()->getCategorySummary(section, kCategory), 0);
        m_section.reset(section);
        form->resize(1000, 700);
        form->show();
        form->initData(section, 0, QStringLiteral("恒牙的外形"));
        break;
    }
    case WholeChapter: {
        auto *form = new QuestionsForm;
        m_page.reset(form);
        form->setSkinColor(colour);
        form->show();
        m_section = std::make_unique<SqliteData>();
        m_section->value1 = QString::number(kCategory);
        m_section->value2 = QStringLiteral("恒牙的外形");
        form->initData(m_section.get());
        break;
    }
    case WrongAnswers:
    case Favourites:
    case Notes: {
        RecordListPage *list = page == WrongAnswers ? static_cast<RecordListPage *>(new ErrorQuestionWidget)
                               : page == Favourites ? static_cast<RecordListPage *>(new CollectionWidget)
                                                    : static_cast<RecordListPage *>(new UserTextWidget);
        m_page.reset(list);
        list->setSkinColor(colour);
        list->resize(900, 600);
        list->show();
        list->initData();
        break;
    }
    case Review: {
        auto *review = new NewKnowWidget;
        m_page.reset(review);
        review->setSkinColor(colour);
        review->resize(1000, 600);
        review->show();
        review->initData();
        break;
    }
    }
}

QWidget *TestAnswerOverWhatThePageRead::cellOf(int queId) const
{
    for (QuestionCellActions *actions : m_page->findChildren<QuestionCellActions *>()) {
        auto *cell = qobject_cast<QWidget *>(actions->parent());
        if (actions->queId() == queId && cell && cell->isVisible())
            return cell;
    }
    return nullptr;
}

void TestAnswerOverWhatThePageRead::answerGoesInOverWhatThePageRead_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("storedBy");
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("showsTheAnswer");
    const QList<QPair<Page, QString>> pages = {{ChapterPractice, "chapter practice"},
                                               {WholeChapter, "whole chapter"},
                                               {WrongAnswers, "wrong answers"},
                                               {Favourites, "favourites"},
                                               {Notes, "notes"},
                                               {Review, "review"}};
    for (const auto &page : pages) {
        // The lists that offer the question again show it without the answer it holds.
        const bool shows = page.first != WrongAnswers && page.first != Review;
        const QByteArray name = page.second.toUtf8();
        QTest::addRow("%s, stored in an earlier run", name.constData())
            << int(page.first) << int(EarlierRun) << int(LockGoes) << shows;
        QTest::addRow("%s, stored by another copy before the read", name.constData())
            << int(page.first) << int(OtherCopyBeforeTheRead) << int(LockGoes) << shows;
        QTest::addRow("%s, stored in an earlier run, killed, started again", name.constData())
            << int(page.first) << int(EarlierRun) << int(KilledThenStarted) << shows;
        QTest::addRow("%s, another copy stores after the read", name.constData())
            << int(page.first) << int(OtherCopyAfterTheRead) << int(LockGoes) << shows;
    }
}

void TestAnswerOverWhatThePageRead::answerGoesInOverWhatThePageRead()
{
    QFETCH(int, page);
    QFETCH(int, storedBy);
    QFETCH(int, ending);
    QFETCH(bool, showsTheAnswer);
    const QStringList stored = storeStatements(QStringLiteral("B"), answeredToday("00:00:01"));
    if (storedBy == EarlierRun) {
        QVERIFY(SmallBankCopy::exec(stored));
    } else {
        // So that the wrong list and the review list show the question at all.
        QVERIFY(SmallBankCopy::exec(storeStatements(QStringLiteral("A"), answeredToday("00:00:00"))));
        if (storedBy == OtherCopyBeforeTheRead) {
            BankConnection otherCopy(QStringLiteral("other copy"));
            QVERIFY(otherCopy.open(bankFile(), false));
            QSqlQuery write(otherCopy.database());
            QVERIFY(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
            for (const QString &statement : stored)
                QVERIFY2(write.exec(statement), qPrintable(write.lastError().text()));
            QVERIFY(write.exec(QStringLiteral("COMMIT")));
        }
    }
    open(Page(page));
    QTRY_VERIFY_WITH_TIMEOUT(cellOf(kQuestion), kEventWaitMs);
    QPointer<QWidget> cell = cellOf(kQuestion);
    const QString heldAtTheRead = storedBy == OtherCopyAfterTheRead ? QStringLiteral("A") : QStringLiteral("B");
    QCOMPARE(CellAnswering::shown(cell), showsTheAnswer ? heldAtTheRead : QString());

    auto lock = std::make_unique<BankLockHolder>(bankFile(), kLockHeldToTheEndMs);
    QVERIFY(lock->held());
    if (storedBy == OtherCopyAfterTheRead) {
        for (const QString &statement : stored)
            QVERIFY(lock->write(statement));
    }
    CellAnswering::give(cell, QStringLiteral("D"));
    QCOMPARE(CellAnswering::saveState(cell), QStringLiteral("答案等待保存:题库正被其他程序占用"));
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();

    if (ending == KilledThenStarted) {
        QVERIFY(KilledWhileWaiting::killNow(SqliteClass::instance()->getDatabaseDir()));
        lock.reset();
        m_page.reset();
        const AnswerSaveQueue::LeftAnswers taken = queue->takeBackLeftAnswers();
        QCOMPARE(taken.causes, QStringList());
        QCOMPARE(taken.stored, 1);
        QCOMPARE(storedAnswer(), QStringLiteral("D"));
        QCOMPARE(lastLoggedAnswer(), QStringLiteral("D"));
        return;
    }
    lock.reset();
    QVERIFY(queue->waitUntilEmpty(kEventWaitMs));
    const QStringList leftOut = ProgramLog::linesWith(QStringLiteral("题目%1的答案\"D\"没有存入").arg(kQuestion));
    if (storedBy == OtherCopyAfterTheRead) {
        // B went in after the page read the question, and not from this run: D stays out, told.
        QTRY_COMPARE_WITH_TIMEOUT(CellAnswering::saveState(cell), QStringLiteral("答案没有保存"), kEventWaitMs);
        QCOMPARE(SaveFailureBoxes::shown(),
                 QStringList{QStringLiteral("答案没有保存:题库里的答案已换成作答时没有看到的答案.")});
        QCOMPARE(leftOut.size(), 1);
        QCOMPARE(storedAnswer(), QStringLiteral("B"));
        QCOMPARE(lastLoggedAnswer(), QStringLiteral("B"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(CellAnswering::saveState(cell), QString(), kEventWaitMs);
    QCOMPARE(CellAnswering::shown(cell), QStringLiteral("D"));
    QCOMPARE(storedAnswer(), QStringLiteral("D"));
    QCOMPARE(lastLoggedAnswer(), QStringLiteral("D"));
    QCOMPARE(leftOut, QStringList());
    QCOMPARE(SaveFailureBoxes::allShown(), QStringList());
}

QTEST_MAIN(TestAnswerOverWhatThePageRead)
#include "TestAnswerOverWhatThePageRead.moc"
