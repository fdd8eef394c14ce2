// What a large subject catalogue costs the learner: the catalogue dialog loads a generated
// catalogue of N subjects from a loopback web service and shows its tree; the learner opens
// the last group and its last area as soon as the groups show; then an empty search lists
// every subject; last, the learner opens every other area, one after the other. Prints the
// time to the shown tree (groups, and the opened area's rows), to the whole search table,
// and to every area open, each with the longest stall of the GUI thread meanwhile: the
// largest gap between the ticks of a 1 ms timer, that is how long input would have waited.
// Runs 500 and 5,000 subjects and ends with
//
//     ratio 5000 / 500 subjects: N     (time to the shown tree)
//     longest stall ms: N              (shown tree and search, the larger of the two runs)
//
//     cataloguebench [--rounds N]      the median of N rounds, default 3

#include "bench/Median.h"
#include "core/PublicData.h"
#include "online/ui/SelectSubjectCell.h"
#include "online/ui/SelectSubjectsDialog.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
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

// Runs the event loop until done() holds, looking every 5 ms; false after a minute.
bool runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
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

bool areaHasRows(QTreeWidget *tree, QTreeWidgetItem *area)
{
    for (int i = 0; i < area->childCount(); ++i) {
        if (!tree->itemWidget(area->child(i), 0))
            return false;
    }
    return true;
}

// Opens the area (and its group) and waits for its rows.
bool openArea(QTreeWidget *tree, QTreeWidgetItem *area)
{
    area->parent()->setExpanded(true);
    area->setExpanded(true);
    return runUntil([&] { return areaHasRows(tree, area); });
}

bool measure(int subjects, Figures *figures)
{
    QTemporaryDir program;
    if (!program.isValid() || !QDir::setCurrent(program.path()))
        return false;
    LoopbackHttpServer server;
    if (!server.listen())
        return false;
    PublicData::writeConfig(QStringLiteral("WebService/ApiHost"), server.baseUrl());
    LoopbackHttpServer::Route route;
    route.body = catalogue(subjects, server.baseUrl() + QStringLiteral("p/"));
    server.setRoute("/mobi/verData.php", route);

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
    ok = last && openArea(tree, last);
    QApplication::processEvents();
    figures->shownMs = clock.elapsed();
    figures->shownStallMs = stall.stop();

    stall.start();
    clock.start();
    dialog->findChild<QPushButton *>(QStringLiteral("pushButton_searchsubject"))->click();
    ok = ok && runUntil([&] { return rowsIn(table) == subjects; });
    QApplication::processEvents();
    figures->searchMs = clock.elapsed();
    figures->searchStallMs = stall.stop();

    stall.start();
    clock.start();
    for (int g = 0; ok && g < tree->topLevelItemCount(); ++g) {
        for (int a = 0; ok && a < tree->topLevelItem(g)->childCount(); ++a)
            ok = openArea(tree, tree->topLevelItem(g)->child(a));
    }
    QApplication::processEvents();
    figures->everyAreaMs = clock.elapsed();
    figures->everyAreaStallMs = stall.stop();
    ok = ok && rowsIn(tree) == subjects;

    delete dialog;
    QDir::setCurrent(QDir::tempPath());
    return ok;
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The dialog's log lines would bury the figures.
    qInstallMessageHandler(dropMessages);

    int rounds = 3;
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--rounds")) {
        rounds = arguments.at(1).toInt();
    } else if (!arguments.isEmpty()) {
        fprintf(stderr, "usage: cataloguebench [--rounds N]\n");
        return 2;
    }
    if (rounds < 1) {
        fprintf(stderr, "cataloguebench: --rounds takes a whole number of at least 1\n");
        return 2;
    }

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
                return 1;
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
    return 0;
}
