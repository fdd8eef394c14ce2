// Times the quick review of the largest category of the large demo bank (about 50,000
// questions) three ways, each fed the same groups that the background query reads:
//   - the whole document turned into HTML, its picture tags into images, and set back after
//     every group (the text grows, so the load grows with the square of its length);
//   - one such conversion after the last group, which is the least any way can do;
//   - the report window itself (ViewReport::receiveQuickQuestion), which converts only the
//     text of the group that arrived and shows its pictures at once.
// Each of the others is printed as a ratio to the single conversion, and the finished
// documents are compared: the window must end with the document the first way ends with.
//
//     reportbench [--questions N] [--dir FOLDER] [--rounds N]
//
// The bank is generated unless the folder from an earlier run is given again.

#include "bench/LargeBankRun.h"
#include "bench/Median.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "exam/ViewReport.h"
#include "exam/ViewReportWriter.h"
#include "tests/support/OffscreenWithoutDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextEdit>

#include <cstdio>
#include <functional>

namespace
{
// The category with the most live questions, or -1.
int largestCategory()
{
    QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    if (!query.exec(QStringLiteral("select b.cateId, count(*) n from tQue a, tCateList b where a.cateListId = "
                                   "b.cateListId and a.IsDel != '1' group by b.cateId order by n desc limit 1")) ||
        !query.next())
        return -1;
    return query.value(0).toInt();
}

// The groups as the quick review's query reads them; the caller owns them.
QList<MainQuestion *> readGroups(int cateId)
{
    QList<MainQuestion *> groups;
    if (SqliteClass::instance()->getQuestionGroupsByCategory(groups, cateId) != 0) {
        qDeleteAll(groups);
        groups.clear();
    }
    return groups;
}

void convertWholeDocument(QTextEdit &editor)
{
    editor.setHtml(SqliteClass::instance()->toReportHtml(editor.toHtml()));
}

// Writes the groups into a fresh editor, converting after each group or once at the end;
// the median time of the rounds and the finished document of the last round.
double writeWithWholeConversions(int cateId, int rounds, bool afterEachGroup, QString &finished)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        const QList<MainQuestion *> groups = readGroups(cateId);
        // The window's own editor, so that every way starts from the same text format.
        ViewReport window;
        QTextEdit &editor = *window.findChild<QTextEdit *>(QStringLiteral("textEdit"));
        ViewReportWriter writer(&editor);
        QElapsedTimer timer;
        timer.start();
        for (const MainQuestion *group : groups) {
            writer.writeQuickReviewGroup(*group);
            if (afterEachGroup)
                convertWholeDocument(editor);
        }
        if (!afterEachGroup)
            convertWholeDocument(editor);
        times.append(timer.nsecsElapsed() / 1e6);
        finished = editor.toHtml();
        qDeleteAll(groups);
    }
    return median(times);
}

double writeInReportWindow(int cateId, int rounds, QString &finished)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        const QList<MainQuestion *> groups = readGroups(cateId);
        ViewReport window;
        QElapsedTimer timer;
        timer.start();
        // The window deletes each group it is given.
        for (MainQuestion *group : groups)
            window.receiveQuickQuestion(group);
        times.append(timer.nsecsElapsed() / 1e6);
        finished = window.findChild<QTextEdit *>(QStringLiteral("textEdit"))->toHtml();
    }
    return median(times);
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    LargeBankRun run;
    run.process(app);
    const int rounds = run.rounds();
    const QString bank = run.bankFolder();
    if (bank.isEmpty())
        return 1;
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(bank, SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened ||
        sqlite->loadQuestionTypes() != 0) {
        std::fprintf(stderr, "cannot open the bank: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    const int cateId = largestCategory();
    const QList<MainQuestion *> groups = readGroups(cateId);
    if (cateId < 0 || groups.isEmpty()) {
        std::fprintf(stderr, "no category to review: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    int questions = 0;
    int pictures = 0;
    for (const MainQuestion *group : groups) {
        for (const SubQuestion *question : group->queList) {
            ++questions;
            pictures += question->queText.contains(QLatin1String(".png]")) ? 1 : 0;
        }
    }
    std::printf("quick review of category %d: %d groups, %d questions, %d with a picture; median of %d rounds\n",
                cateId, int(groups.size()), questions, pictures, rounds);
    qDeleteAll(groups);

    QString afterEachFinished;
    QString onceFinished;
    QString windowFinished;
    const double afterEachMs = writeWithWholeConversions(cateId, rounds, true, afterEachFinished);
    const double onceMs = writeWithWholeConversions(cateId, rounds, false, onceFinished);
    const double windowMs = writeInReportWindow(cateId, rounds, windowFinished);
    std::printf("  whole document converted after each group %10.1f ms   ratio %6.1f\n", afterEachMs,
                afterEachMs / onceMs);
    std::printf("  one conversion after the last group        %10.1f ms   ratio %6.1f\n", onceMs, 1.0);
    std::printf("  report window, each group's text converted %10.1f ms   ratio %6.1f\n", windowMs, windowMs / onceMs);
    const bool same = windowFinished == afterEachFinished;
    std::printf("  finished documents: window %s, single conversion %s\n", same ? "the same" : "DIFFERENT",
                onceFinished == afterEachFinished ? "the same" : "DIFFERENT");
    sqlite->closeDatabase();
    return same ? 0 : 1;
}
