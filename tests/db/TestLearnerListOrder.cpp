#include "db/SqliteClass.h"
#include "support/LargeBankCopy.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"
#include "support/UntypedBankCopy.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The learner's lists come in answer-time order, then by question id, whether the bank
// carries the index the program adds for them (BankSchema::learnerStateIndexes) or not:
// on the small demo bank, on a large one and on a bank whose columns have no declared
// type, where times, states and flags are stored as texts.
class TestLearnerListOrder : public QObject
{
    Q_OBJECT
private slots:
    void sameOrderWithAndWithoutTheIndex_data();
    void sameOrderWithAndWithoutTheIndex();
};

namespace
{
enum class Bank { Small, Large, Untyped };
enum class List { Wrong, Answered, Favourites, Notes };

// The ids a list sends, in the order it sends them; empty with a failed list.
QList<int> listIds(List list)
{
    SqliteClass *sqlite = SqliteClass::instance();
    using Signal = void (SqliteClass::*)(int, MainQuestion *);
    const Signal signal = list == List::Wrong        ? &SqliteClass::sendErrorQuestion
                          : list == List::Answered   ? &SqliteClass::sendNewKnowQuestion
                          : list == List::Favourites ? &SqliteClass::sendCollectoQuestion
                                                     : &SqliteClass::sendNoteQuestion;
    QSignalSpy spy(sqlite, signal);
    const int result = list == List::Wrong        ? sqlite->loadErrorQuestions()
                       : list == List::Answered   ? sqlite->loadNewKnowQuestions()
                       : list == List::Favourites ? sqlite->loadCollectionQuestions()
                                                  : sqlite->loadNoteQuestions();
    QList<int> ids;
    for (const QList<QVariant> &arguments : qAsConst(spy)) {
        QScopedPointer<MainQuestion> record(arguments.at(1).value<MainQuestion *>());
        ids.append(record->queList.first()->queId);
    }
    return result == 0 ? ids : QList<int>();
}

// Answer times that tie, that are missing (first in the order) and that sort as texts,
// spread over the bank's questions so that id order and time order differ.
QStringList studyStatements(Bank bank)
{
    if (bank == Bank::Untyped)
        return {"update tQue set userTime = '2024-05-06 09:10:00', userFav = '1', userNote = ' ' where queId in "
                "('101', '104')",
                "update tQue set userStatus = '2', userAnswer = 'B' where queId = '104'",
                "update tQue set userTime = NULL, userFav = '1' where queId = '117'"};
    return {"update tQue set userTime = '2024-05-0' || (1 + queId % 7) || ' 08:00:00' where userStatus != '0'",
            "update tQue set userTime = NULL where queId % 11 = 0",
            "update tQue set userFav = '1', userNote = '笔记' where queId % 3 = 0",
            "update tQue set userStatus = '2' where queId % 4 = 0 and userStatus != '0'"};
}
} // namespace

Q_DECLARE_METATYPE(Bank)
Q_DECLARE_METATYPE(List)

void TestLearnerListOrder::sameOrderWithAndWithoutTheIndex_data()
{
    QTest::addColumn<Bank>("bank");
    QTest::addColumn<List>("list");
    const QList<QPair<Bank, const char *>> banks = {
        {Bank::Small, "small"}, {Bank::Large, "large"}, {Bank::Untyped, "untyped"}};
    const QList<QPair<List, const char *>> lists = {
        {List::Wrong, "wrong"}, {List::Answered, "answered"}, {List::Favourites, "favourites"}, {List::Notes, "notes"}};
    for (const auto &bank : banks) {
        for (const auto &list : lists)
            QTest::addRow("%s bank, %s", bank.second, list.second) << bank.first << list.first;
    }
}

void TestLearnerListOrder::sameOrderWithAndWithoutTheIndex()
{
    QFETCH(Bank, bank);
    QFETCH(List, list);
    TempWorkDir workDir;
    std::unique_ptr<SmallBankCopy> small;
    std::unique_ptr<LargeBankCopy> large;
    std::unique_ptr<UntypedBankCopy> untyped;
    if (bank == Bank::Small) {
        small.reset(new SmallBankCopy);
        QVERIFY(small->isOpen());
    } else if (bank == Bank::Large) {
        large.reset(new LargeBankCopy);
        QVERIFY(large->isOpen());
    } else {
        untyped.reset(new UntypedBankCopy);
        QVERIFY2(untyped->isOpen(), qPrintable(untyped->errorText()));
    }
    QVERIFY(SmallBankCopy::exec(studyStatements(bank)));
    QCOMPARE(SmallBankCopy::scalar(QStringLiteral("select count(*) from sqlite_master where name = "
                                                  "'idx_tQue_userTime'"))
                 .toInt(),
             1);

    const QList<int> withIndex = listIds(list);
    QVERIFY(SmallBankCopy::exec({"drop index idx_tQue_userTime"}));
    const QList<int> withoutIndex = listIds(list);
    QVERIFY2(withIndex.size() > 1, "the list must hold rows whose order can differ");
    QCOMPARE(withIndex, withoutIndex);
    // And that order is the answer time's, then the id's.
    QStringList ids;
    for (int id : withIndex)
        ids << QString::number(id);
    QCOMPARE(withIndex, SmallBankCopy::column(QStringLiteral("select queId from tQue where cast(queId as integer) in "
                                                             "(%1) order by userTime, queId")
                                                  .arg(ids.join(','))));
}

QTEST_GUILESS_MAIN(TestLearnerListOrder)
#include "TestLearnerListOrder.moc"
