// Times a click on an answer while another program holds the bank locked: the click
// must come back after one wait of the window's thread for the lock (100 ms), its answer
// then waiting in the queue of answers, not after several waits. The lock is held through
// a second connection of this process, as another program holds it; each round clicks a
// fresh cell with nothing waiting before it, so each click meets the lock itself.
//
//     busybankbench [--rounds N]
//
// Prints the median and the slowest click, and whether the answer waited each time.

#include "bench/Median.h"
#include "bench/SmallBankRun.h"
#include "db/AnswerSaveQueue.h"
#include "db/BankConnection.h"
#include "db/SqliteClass.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "tests/support/OffscreenWithoutDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <memory>

namespace
{
// The single-choice group of the small demo bank.
const int kChoiceGroup = 4;

MainQuestion *choiceGroup(QList<MainQuestion *> &loaded)
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select cateId from tCateList where cateListId = ?"));
    query.addBindValue(kChoiceGroup);
    SqliteClass *db = SqliteClass::instance();
    if (!query.exec() || !query.next() || db->loadQuestionTypes() != 0 ||
        db->getQuestionGroupsByCategory(loaded, query.value(0).toInt()) != 0)
        return nullptr;
    for (MainQuestion *group : qAsConst(loaded)) {
        if (group->cateListId == kChoiceGroup)
            return group;
    }
    return nullptr;
}

// Milliseconds from pressing the first option of a new cell to the click's return.
qint64 timeOneClick(MainQuestion *group)
{
    auto cell = std::make_unique<QuestionCellForm>();
    SubQuestion *sub = group->queList.first();
    cell->setQuestion(1, group, sub, sub->options, 0);
    cell->show();
    auto *table = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    auto *option = qobject_cast<QuestionAnswerCellForm *>(table->cellWidget(0, 0));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(option->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
    return clock.elapsed();
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    SmallBankRun bank(app.arguments(), 5);
    if (!bank.open())
        return 1;
    const int rounds = bank.rounds();
    QList<MainQuestion *> loaded;
    MainQuestion *group = choiceGroup(loaded);
    if (!group) {
        std::fprintf(stderr, "no choice question in the demo bank\n");
        return 1;
    }

    BankConnection other(QStringLiteral("other program"));
    if (!other.open(bank.folder() + QStringLiteral("/MedicalDB.db"), false) ||
        !QSqlQuery(other.database()).exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
        std::fprintf(stderr, "the other connection could not lock the bank\n");
        return 1;
    }
    QList<qint64> times;
    int waited = 0;
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    for (int round = 0; round < rounds; ++round) {
        times << timeOneClick(group);
        waited += queue->waitingCount() == 1 ? 1 : 0;
        // The next click meets the lock itself, not the queue.
        queue->giveUpAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QSqlQuery(other.database()).exec(QStringLiteral("ROLLBACK"));
    qDeleteAll(loaded);
    SqliteClass::instance()->closeDatabase();

    std::printf("click on an answer while another connection holds the bank locked, %d rounds\n", rounds);
    std::printf("  median %lld ms, slowest %lld ms, answer waiting %d of %d\n", static_cast<long long>(median(times)),
                static_cast<long long>(*std::max_element(times.cbegin(), times.cend())), waited, rounds);
    return 0;
}
