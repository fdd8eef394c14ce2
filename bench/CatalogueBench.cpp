// What a large subject catalogue costs the learner: the catalogue dialog loads a generated
// catalogue of N subjects from a loopback web service and shows its tree; the learner opens
// the last group and its last area as soon as the groups show; then an empty search lists
// every subject; last, the learner opens every other area, one after the other (each in
// view, as a click finds it). Prints the
// time to the shown tree (groups, and the opened area's rows), to the whole search table,
// and to every area open, each with the longest stall of the GUI thread meanwhile: the
// largest gap between the ticks of a 1 ms timer, that is how long input would have waited.
// Runs 500 and 5,000 subjects and ends with
//
//     ratio 5000 / 500 subjects: N     (time to the shown tree)
//     longest stall ms: N              (shown tree and search, the larger of the two runs)
//
// Then a catalogue of 20,000 subjects searched for what every subject holds ("科目"): the
// time until the search table is listed with the rows it makes for its view, with the
// longest stall meanwhile, the time the window is blocked by a scroll to the end of the
// table and by closing the dialog, and the peak memory of the process so far.
//
// Then every area opened one by one, each with its rows made before the next, at 2,000 and
// at 20,000 subjects: the whole time, the longest stall meanwhile, and
//
//     ratio 20000 / 2000 subjects, areas opened one by one: N   (about 10 when an area costs
//                                                                in proportion to its rows)
//
// Then a catalogue of 20,000 subjects with every area opened at once: the time until the
// dialog has made the rows it makes for that, the time the window is blocked by a scroll
// to the end and by closing the dialog (from close() until it is gone), and the peak
// memory of the process.
//
//     cataloguebench [--rounds N] [--every-area-only | --areas-one-by-one-only]
//         the median of N rounds (default 3); --every-area-only runs the 20,000 subjects with
//         every area open alone, --areas-one-by-one-only the areas opened one by one alone

#include "bench/Median.h"
#include "bench/PeakMemory.h"
#include "core/PublicData.h"
#include "online/ui/SelectSubjectCell.h"
#include "online/ui/SelectSubjectsDialog.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OffscreenWithoutDisplay.h"
#include "widgets/SlicedBuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{
const int kSubjectsPerArea = 25;
const int kAreasPerGroup = 10;
// How long a step of the 20,000-subject run may take before the bench gives up.
const int kLongRunMs = 20 * 60000;

// A catalogue as the service sends it: groups of areas of kSubjectsPerArea subjects.
QByteArray catalogue(int subjects, const QString &packageBase)
{
    QByteArray json = "[";
    int made = 0;
    for (int group = 0; made < subjects; ++group) {
        json += QStringLiteral("%1{\"name\":\"第%2组\",\"address\":[").arg(group ? "," : "").arg(group).toUtf8();
        for (int area = 0; area < kAreasPerGroup && made < subjects; ++area) {
            json += QStringLiteral("%1{\"DQname\":\"地区%2\",\"subject\":[").arg(area ? "," : "").arg(area).toUtf8();
            for (int i = 0; i < kSubjectsPerArea && made < subjects; ++i, ++made)
                json += QStringLiteral("%1{\"Subname\":\"科目%2 口腔执业医师\",\"downlink\":\"%3installnew_%2.zip\"}")
                            .arg(i ? "," : "")
                            .arg(made)
                            .arg(packageBase)
                            .toUtf8();
            json += "]}";
        }
        json += "]}";
    }
    return json + "]";
}

// A fresh program folder, made the working folder while the object lives, and a loopback
// web service that sends the catalogue of that many subjects.
class CatalogueService
{
public:
    explicit CatalogueService(int subjects)
    {
        if (!m_program.isValid() || !QDir::setCurrent(m_program.path()) || !m_server.listen())
            return;
        PublicData::writeConfig(QStringLiteral("WebService/ApiHost"), m_server.baseUrl());
        LoopbackHttpServer::Route route;
        route.body = catalogue(subjects, m_server.baseUrl() + QStringLiteral("p/"));
        m_server.setRoute("/mobi/verData.php", route);
        m_ready = true;
    }
    ~CatalogueService() { QDir::setCurrent(QDir::tempPath()); }
    bool isReady() const { return m_ready; }

private:
    QTemporaryDir m_program;
    LoopbackHttpServer m_server;
    bool m_ready = false;
};

// Records the largest gap between the ticks of a 1 ms timer while it runs.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_sinceTick.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Runs the event loop until done() holds, looking every lookMs; false after limitMs.
bool runUntil(const std::function<bool()> &done, int limitMs = 60000, int lookMs = 5)
{
    QEventLoop loop;
    QTimer look;
    look.setInterval(lookMs);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, [&loop] { loop.exit(1); });
    look.start();
    return done() || loop.exec() == 0;
}

int rowsIn(QAbstractScrollArea *view)
{
    return view->viewport()->findChildren<SelectSubjectCell *>(QString(), Qt::FindDirectChildrenOnly).size();
}

struct Figures
{
    qint64 shownMs = 0;
    qint64 shownStallMs = 0;
    qint64 searchMs = 0;
    qint64 searchStallMs = 0;
    qint64 everyAreaMs = 0;
    qint64 everyAreaStallMs = 0;
};

// True once the dialog has made every row it means to make for now.
bool rowsMade(const SelectSubjectsDialog *dialog)
{
    const QList<SlicedBuilder *> builders = dialog->findChildren<SlicedBuilder *>();
    return std::none_of(builders.begin(), builders.end(), [](const SlicedBuilder *b) { return b->isRunning(); });
}

// Opens the area (and its group) as the learner's click does, with the area in view, and
// waits for the rows that come with it, looking every lookMs.
bool openArea(SelectSubjectsDialog *dialog, QTreeWidget *tree, QTreeWidgetItem *area, int lookMs = 5)
{
    area->parent()->setExpanded(true);
    area->setExpanded(true);
    tree->scrollToItem(area, QAbstractItemView::PositionAtTop);
    return runUntil([&] { return rowsMade(dialog) && tree->itemWidget(area->child(0), 0); }, 60000, lookMs);
}

bool measure(int subjects, Figures *figures)
{
    CatalogueService service(subjects);
    if (!service.isReady())
        return false;

    auto *dialog = new SelectSubjectsDialog;
    dialog->setSkinColor(QStringLiteral("95,182,2,255"));
    dialog->show();
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QApplication::processEvents();

    StallMeter stall;
    QElapsedTimer clock;
    stall.start();
    clock.start();
    dialog->start(QString(), SelectSubjectsDialog::CatalogueMode);
    bool ok = runUntil([&] { return tree->topLevelItemCount() > 0; });
    // The last area of the last group: its rows come last in the catalogue.
    QTreeWidgetItem *group = ok ? tree->topLevelItem(tree->topLevelItemCount() - 1) : nullptr;
    QTreeWidgetItem *last = group ? group->child(group->childCount() - 1) : nullptr;
    ok = last && openArea(dialog, tree, last);
    QApplication::processEvents();
    figures->shownMs = clock.elapsed();
    figures->shownStallMs = stall.stop();

    stall.start();
    clock.start();
    dialog->findChild<QPushButton *>(QStringLiteral("pushButton_searchsubject"))->click();
    ok = ok && runUntil([&] { return table->rowCount() == subjects && rowsMade(dialog); });
    QApplication::processEvents();
    figures->searchMs = clock.elapsed();
    figures->searchStallMs = stall.stop();

    stall.start();
    clock.start();
    for (int g = 0; ok && g < tree->topLevelItemCount(); ++g) {
        for (int a = 0; ok && a < tree->topLevelItem(g)->childCount(); ++a)
            ok = openArea(dialog, tree, tree->topLevelItem(g)->child(a));
    }
    QApplication::processEvents();
    figures->everyAreaMs = clock.elapsed();
    figures->everyAreaStallMs = stall.stop();

    delete dialog;
    return ok;
}

// Shows the dialog and loads the catalogue; false when its tree did not come.
bool showCatalogue(SelectSubjectsDialog *dialog)
{
    dialog->setSkinColor(QStringLiteral("95,182,2,255"));
    dialog->show();
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    dialog->start(QString(), SelectSubjectsDialog::CatalogueMode);
    return runUntil([&] { return tree->topLevelItemCount() > 0; });
}

struct SearchAllFigures
{
    qint64 listedMs = 0;
    qint64 listedStallMs = 0;
    qint64 scrollMs = 0;
    qint64 closeMs = 0;
};

// The catalogue searched for what every subject holds, the table scrolled to its end, closed.
bool measureSearchAll(int subjects, SearchAllFigures *figures)
{
    CatalogueService service(subjects);
    if (!service.isReady())
        return false;

    QPointer<SelectSubjectsDialog> dialog = new SelectSubjectsDialog;
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    bool ok = showCatalogue(dialog);
    // The learner is on the search tab, where the search box is.
    dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_subject"))->setText(QStringLiteral("科目"));
    QApplication::processEvents();

    StallMeter stall;
    QElapsedTimer clock;
    stall.start();
    clock.start();
    dialog->findChild<QPushButton *>(QStringLiteral("pushButton_searchsubject"))->click();
    ok = ok && runUntil([&] { return table->rowCount() == subjects && rowsMade(dialog); }, kLongRunMs);
    QApplication::processEvents();
    figures->listedMs = clock.elapsed();
    figures->listedStallMs = stall.stop();

    clock.start();
    table->scrollToBottom();
    table->viewport()->repaint();
    ok = ok && runUntil([&] { return rowsMade(dialog) && table->cellWidget(subjects - 1, 0); });
    figures->scrollMs = clock.elapsed();

    clock.start();
    dialog->close();
    ok = ok && runUntil([&] { return dialog.isNull(); }, kLongRunMs);
    figures->closeMs = clock.elapsed();
    return ok;
}

struct EveryAreaFigures
{
    qint64 openMs = 0;
    qint64 scrollMs = 0;
    qint64 closeMs = 0;
};

// The catalogue with every area opened at once, then scrolled to its end, then closed.
bool measureEveryAreaOpen(int subjects, EveryAreaFigures *figures)
{
    CatalogueService service(subjects);
    if (!service.isReady())
        return false;

    QPointer<SelectSubjectsDialog> dialog = new SelectSubjectsDialog;
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    bool ok = showCatalogue(dialog);

    QElapsedTimer clock;
    clock.start();
    for (int g = 0; ok && g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        group->setExpanded(true);
        for (int a = 0; a < group->childCount(); ++a)
            group->child(a)->setExpanded(true);
    }
    ok = ok && runUntil([&] { return rowsMade(dialog) && rowsIn(tree) > 0; }, kLongRunMs);
    QApplication::processEvents();
    figures->openMs = clock.elapsed();

    clock.start();
    tree->scrollToBottom();
    tree->viewport()->repaint();
    QApplication::processEvents();
    figures->scrollMs = clock.elapsed();
    ok = ok && tree->verticalScrollBar()->value() == tree->verticalScrollBar()->maximum();

    clock.start();
    dialog->close();
    ok = ok && runUntil([&] { return dialog.isNull(); }, kLongRunMs);
    figures->closeMs = clock.elapsed();
    return ok;
}

struct AreasFigures
{
    qint64 openMs = 0;
    qint64 stallMs = 0;
};

// The catalogue shown, then every area opened one after the other, each with its rows made
// before the next: the whole time and the longest stall meanwhile.
bool measureAreasOneByOne(int subjects, AreasFigures *figures)
{
    CatalogueService service(subjects);
    if (!service.isReady())
        return false;

    QPointer<SelectSubjectsDialog> dialog = new SelectSubjectsDialog;
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    bool ok = showCatalogue(dialog);
    QApplication::processEvents();

    StallMeter stall;
    QElapsedTimer clock;
    stall.start();
    clock.start();
    for (int g = 0; ok && g < tree->topLevelItemCount(); ++g) {
        for (int a = 0; ok && a < tree->topLevelItem(g)->childCount(); ++a)
            ok = openArea(dialog, tree, tree->topLevelItem(g)->child(a), 0);
    }
    figures->openMs = clock.elapsed();
    figures->stallMs = stall.stop();
    delete dialog;
    return ok;
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}
} // namespace

// The 500 and 5,000 subject runs; false when a catalogue was not shown.
bool runSizes(int rounds)
{
    printf("subjects  shown tree ms  stall ms  search all ms  stall ms  every area open ms  stall ms\n");
    qint64 shownMs[2] = {0, 0};
    qint64 longestStall = 0;
    qint64 longestEveryAreaStall = 0;
    const int sizes[2] = {500, 5000};
    // A first run, not counted, loads the fonts and styles that every later run finds ready.
    Figures warmUp;
    measure(sizes[0], &warmUp);
    for (int i = 0; i < 2; ++i) {
        QList<qint64> shown, shownStall, search, searchStall, everyArea, everyAreaStall;
        for (int round = 0; round < rounds; ++round) {
            Figures figures;
            if (!measure(sizes[i], &figures)) {
                fprintf(stderr, "cataloguebench: the catalogue of %d subjects was not shown within a minute\n",
                        sizes[i]);
                return false;
            }
            shown << figures.shownMs;
            shownStall << figures.shownStallMs;
            search << figures.searchMs;
            searchStall << figures.searchStallMs;
            everyArea << figures.everyAreaMs;
            everyAreaStall << figures.everyAreaStallMs;
        }
        shownMs[i] = median(shown);
        longestStall = std::max({longestStall, median(shownStall), median(searchStall)});
        longestEveryAreaStall = std::max(longestEveryAreaStall, median(everyAreaStall));
        printf("%8d  %13lld  %8lld  %13lld  %8lld  %18lld  %8lld\n", sizes[i], static_cast<long long>(shownMs[i]),
               static_cast<long long>(median(shownStall)), static_cast<long long>(median(search)),
               static_cast<long long>(median(searchStall)), static_cast<long long>(median(everyArea)),
               static_cast<long long>(median(everyAreaStall)));
    }
    printf("longest stall with every area open ms: %lld\n", static_cast<long long>(longestEveryAreaStall));
    printf("ratio 5000 / 500 subjects: %.1f\n", double(shownMs[1]) / double(std::max<qint64>(1, shownMs[0])));
    printf("longest stall ms: %lld\n", static_cast<long long>(longestStall));
    return true;
}

// The 20,000 subject search of everything; false when it did not complete.
bool runSearchAll(int rounds)
{
    const int subjects = 20000;
    QList<qint64> listed, stall, scroll, close;
    for (int round = 0; round < rounds; ++round) {
        SearchAllFigures figures;
        if (!measureSearchAll(subjects, &figures)) {
            fprintf(stderr, "cataloguebench: the search of all %d subjects was not listed, scrolled and closed\n",
                    subjects);
            return false;
        }
        listed << figures.listedMs;
        stall << figures.listedStallMs;
        scroll << figures.scrollMs;
        close << figures.closeMs;
    }
    printf("search of all %d subjects listed ms: %lld\n", subjects, static_cast<long long>(median(listed)));
    printf("longest stall meanwhile ms: %lld\n", static_cast<long long>(median(stall)));
    printf("search table scroll to the end ms: %lld\n", static_cast<long long>(median(scroll)));
    printf("search table close ms: %lld\n", static_cast<long long>(median(close)));
    printf("peak memory so far MiB: %.0f\n", peakResidentMiB());
    return true;
}

// The areas opened one by one at 2,000 and 20,000 subjects; false when they did not open.
bool runAreasOneByOne(int rounds)
{
    const int sizes[2] = {2000, 20000};
    qint64 openMs[2] = {0, 0};
    printf("subjects  every area opened one by one ms  longest stall ms\n");
    // A first run, not counted, loads the fonts and styles that every later run finds ready.
    AreasFigures warmUp;
    measureAreasOneByOne(200, &warmUp);
    for (int i = 0; i < 2; ++i) {
        QList<qint64> open, stall;
        for (int round = 0; round < rounds; ++round) {
            AreasFigures figures;
            if (!measureAreasOneByOne(sizes[i], &figures)) {
                fprintf(stderr, "cataloguebench: the areas of %d subjects were not opened one by one\n", sizes[i]);
                return false;
            }
            open << figures.openMs;
            stall << figures.stallMs;
        }
        openMs[i] = median(open);
        printf("%8d  %31lld  %16lld\n", sizes[i], static_cast<long long>(openMs[i]),
               static_cast<long long>(median(stall)));
    }
    printf("ratio 20000 / 2000 subjects, areas opened one by one: %.1f\n",
           double(openMs[1]) / double(std::max<qint64>(1, openMs[0])));
    return true;
}

// The 20,000 subject run with every area open; false when it did not complete.
bool runEveryArea(int rounds)
{
    const int subjects = 20000;
    QList<qint64> open, scroll, close;
    for (int round = 0; round < rounds; ++round) {
        EveryAreaFigures figures;
        if (!measureEveryAreaOpen(subjects, &figures)) {
            fprintf(stderr, "cataloguebench: every area of %d subjects was not opened, scrolled and closed\n",
                    subjects);
            return false;
        }
        open << figures.openMs;
        scroll << figures.scrollMs;
        close << figures.closeMs;
    }
    printf("every area of %d subjects open ms: %lld\n", subjects, static_cast<long long>(median(open)));
    printf("scroll to the end ms: %lld\n", static_cast<long long>(median(scroll)));
    printf("close ms: %lld\n", static_cast<long long>(median(close)));
    printf("peak memory MiB: %.0f\n", peakResidentMiB());
    return true;
}

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // The dialog's log lines would bury the figures.
    qInstallMessageHandler(dropMessages);

    int rounds = 3;
    QStringList arguments = app.arguments().mid(1);
    const bool everyAreaOnly = arguments.removeAll(QStringLiteral("--every-area-only")) > 0;
    const bool areasOnly = arguments.removeAll(QStringLiteral("--areas-one-by-one-only")) > 0;
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--rounds")) {
        rounds = arguments.at(1).toInt();
    } else if (!arguments.isEmpty()) {
        fprintf(stderr, "usage: cataloguebench [--rounds N] [--every-area-only | --areas-one-by-one-only]\n");
        return 2;
    }
    if (rounds < 1) {
        fprintf(stderr, "cataloguebench: --rounds takes a whole number of at least 1\n");
        return 2;
    }
    if (areasOnly)
        return runAreasOneByOne(rounds) ? 0 : 1;
    if (!everyAreaOnly && (!runSizes(rounds) || !runSearchAll(rounds) || !runAreasOneByOne(rounds)))
        return 1;
    return runEveryArea(rounds) ? 0 : 1;
}
