/*
 * Gives WaitingFile the reports' Kind and turns each Report into a JSON object of four keys and
 * back. keep writes the kind, the text, the counts and the hand-in moment, the moment as
 * milliseconds since the epoch in a double. read hands each item to readReport, and the first item
 * it rejects makes the whole file Refused, named by its place in the list.
 */
#include "WaitingReportsFile.h"

#include "db/SqliteClass.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace
{
const char kKindKey[] = "kind";
const char kTextKey[] = "text";
const char kCountsKey[] = "counts";
const char kMadeAtKey[] = "madeAt";
// No exam was handed in before this program was written, nor long after it runs.
constexpr double kEarliestReport = 1.0e12;
constexpr double kLatestReport = 1.0e14;

// A report of a long paper with its pictures' tags runs to a few hundred kilobytes.
const WaitingFile::Kind kReportFiles{"WaitingReports", "waitingReports", 64 * 1024 * 1024, "考试报告"};

QString reportKey(const char *name)
{
    return QString::fromLatin1(name);
}

bool readReport(const QJsonValue &value, WaitingReportsFile::Report *report)
{
    // Three numbers of one to nine digits each, joined by slashes, for example "20/17/1".
    static const QRegularExpression counts(QStringLiteral("^[0-9]{1,9}/[0-9]{1,9}/[0-9]{1,9}$"));
    const QJsonObject object = value.toObject();
    const QJsonValue kind = object.value(reportKey(kKindKey));
    const QJsonValue text = object.value(reportKey(kTextKey));
    const QJsonValue tally = object.value(reportKey(kCountsKey));
    const QJsonValue madeAt = object.value(reportKey(kMadeAtKey));
    const double moment = madeAt.toDouble();
    // Exactly the four keys; kind must be a whole number from 0 to SqliteClass::LastReportKind,
    // and a fraction such as 2.5 fails the comparison because toInt never returns 2.5; the text
    // must not be empty; madeAt must be a whole number of milliseconds within the two bounds.
    if (object.size() != 4 || !kind.isDouble() || kind.toDouble() != double(kind.toInt(-1)) || kind.toInt() < 0 ||
        kind.toInt() > SqliteClass::LastReportKind || !text.isString() || text.toString().isEmpty() ||
        !tally.isString() || !counts.match(tally.toString()).hasMatch() || !madeAt.isDouble() ||
        moment < kEarliestReport || moment > kLatestReport || moment != double(qint64(moment)))
        return false;
    report->kind = kind.toInt();
    report->text = text.toString();
    report->counts = tally.toString();
    report->madeAt = QDateTime::fromMSecsSinceEpoch(qint64(moment));
    return true;
}
} // namespace

WaitingReportsFile::WaitingReportsFile(const QString &bankFolder, const QString &run)
    : WaitingFile(kReportFiles, bankFolder, run)
{
}

std::unique_ptr<WaitingReportsFile> WaitingReportsFile::claim(const QString &bankFolder, QString *reason)
{
    return claimNew<WaitingReportsFile>(bankFolder, reason);
}

std::vector<std::unique_ptr<WaitingReportsFile>> WaitingReportsFile::leftIn(const QString &bankFolder)
{
    return leftFiles<WaitingReportsFile>(kReportFiles, bankFolder);
}

QStringList WaitingReportsFile::runsIn(const QString &bankFolder)
{
    return WaitingFile::runsIn(kReportFiles, bankFolder);
}

bool WaitingReportsFile::keep(const QList<Report> &reports, QString *reason)
{
    QJsonArray list;
    for (const Report &report : reports) {
        // Whole milliseconds up to kLatestReport lie below 2^53 and are exact in a double, so
        // readReport gets back the value written here.
        list.append(QJsonObject{{reportKey(kKindKey), report.kind},
                                {reportKey(kTextKey), report.text},
                                {reportKey(kCountsKey), report.counts},
                                {reportKey(kMadeAtKey), double(report.madeAt.toMSecsSinceEpoch())}});
    }
    return keepItems(list, reason);
}

WaitingFile::ReadResult WaitingReportsFile::read(QList<Report> *reports, QString *fault) const
{
    // The %1 is the rejected item's place, counted from 1.
    return readEach(reports, fault, &readReport, QStringLiteral("第%1份考试报告不是程序保存的形式"));
}
