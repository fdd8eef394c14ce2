#ifndef LARGEBANKCOPY_H
#define LARGEBANKCOPY_H

#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "tools/demobank/DemoBankGenerator.h"

#include <QFile>
#include <QTemporaryDir>

// A private copy of a large demo bank (25,000 questions: enough for lists of thousands of rows,
// and quick to generate under the sanitizer; the benchmarks use the full 50,000) after a long study: every
// live question answered, every 20th wrongly, every 10th a favourite, every 25th with a
// note, so the learner's lists run to thousands of rows. The database singleton opens it for
// one test and closes it again when the object goes. The bank is written once per test
// program; SmallBankCopy's statement helpers work on whichever bank the singleton has open.
// Header only: just the tests that link the database and demobank libraries use it.
class LargeBankCopy
{
public:
    LargeBankCopy()
    {
        const QString source = generatedBank();
        m_open = !source.isEmpty() && m_dir.isValid() &&
                 QFile::copy(source, m_dir.filePath(QStringLiteral("MedicalDB.db"))) &&
                 SqliteClass::instance()->openDatabase(m_dir.path(), SecretSettings::databasePassphrase(), 0) ==
                     SqliteClass::Opened &&
                 answerEveryQuestion() && SqliteClass::instance()->loadQuestionTypes() == 0;
    }
    ~LargeBankCopy() { SqliteClass::instance()->closeDatabase(); }
    LargeBankCopy(const LargeBankCopy &) = delete;
    LargeBankCopy &operator=(const LargeBankCopy &) = delete;

    bool isOpen() const { return m_open; }

    // The number of live questions that match `condition` on tQue.
    static int liveQuestions(const QString &condition)
    {
        return SmallBankCopy::scalar(
                   QStringLiteral("select count(*) from tQue where IsDel != '1' and %1").arg(condition))
            .toInt();
    }

private:
    static bool answerEveryQuestion()
    {
        return SmallBankCopy::exec(
            {QStringLiteral("update tQue set userStatus = case when queId % 20 = 0 then '2' else '1' end, "
                            "userAnswer = 'A', userTime = '2024-05-01 08:00:00', "
                            "userFav = case when queId % 10 = 0 then '1' else '0' end, "
                            "userNote = case when queId % 25 = 0 then '笔记' else '' end")});
    }

    static QString generatedBank()
    {
        static QTemporaryDir dir;
        static const QString file = [] {
            const QString folder = dir.filePath(QStringLiteral("subject"));
            DemoBankGenerator generator;
            if (!dir.isValid() || !generator.writeLargeBank(folder, kQuestions)) {
                qWarning("The large demo bank could not be written: %s", qPrintable(generator.errorText()));
                return QString();
            }
            return folder + QStringLiteral("/MedicalDB.db");
        }();
        return file;
    }

    static constexpr int kQuestions = 25000;

    QTemporaryDir m_dir;
    bool m_open = false;
};

#endif // LARGEBANKCOPY_H
