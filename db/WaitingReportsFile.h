#ifndef WAITINGREPORTSFILE_H
#define WAITINGREPORTSFILE_H

#include "db/WaitingFile.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The reports of handed-in exams that wait for another program's lock on the bank
// (ReportSaveQueue), kept beside it in WaitingReports-<run>.json as WaitingFile keeps the
// learner's waiting work. A file is taken only with reports as the exam window makes them: a
// report kind from 0 to 4, the report's text, its counts "questions/right/unanswered" and the
// moment it was handed in.
class WaitingReportsFile : public WaitingFile
{
public:
    struct Report
    {
        int kind = 0;
        QString text;
        QString counts;
        // The moment of the hand-in, to the second: the time the report list shows, and with the
        // rest what tells the report in the bank from any other.
        QDateTime madeAt;
    };

    // The file of the run named `run` in `bankFolder`, not held.
    WaitingReportsFile(const QString &bankFolder, const QString &run);

    // As WaitingAnswersFile::claim and leftIn, for reports.
    static std::unique_ptr<WaitingReportsFile> claim(const QString &bankFolder, QString *reason);
    static std::vector<std::unique_ptr<WaitingReportsFile>> leftIn(const QString &bankFolder);
    static QStringList runsIn(const QString &bankFolder);

    bool keep(const QList<Report> &reports, QString *reason);
    // Refused also for a report that is not in the form keep() writes.
    ReadResult read(QList<Report> *reports, QString *fault) const;
};

#endif // WAITINGREPORTSFILE_H
