#ifndef UNTYPEDBANKCOPY_H
#define UNTYPEDBANKCOPY_H

#include "core/SecretSettings.h"
#include "db/BankSchema.h"
#include "db/SqliteClass.h"
#include "support/CipherTestDatabase.h"
#include "support/SqliteCli.h"

#include <QSqlError>
#include <QStringList>
#include <QTemporaryDir>

// A small bank in the shape of shipped files whose columns carry no declared
// type: ids, flags and states are stored as texts ('112', '0', '1'), so only a
// text compares equal to them. The same statements write it twice: encrypted
// as MedicalDB.db through the program's driver, which the database singleton
// opens for one test as it does a SmallBankCopy, and plain through Debian's
// sqlite3 as the reference. Table and column names are those of BankSchema.
// Header only: just the tests that link the database library use it.
class UntypedBankCopy
{
public:
    UntypedBankCopy()
    {
        const QStringList sql = QStringList{QStringLiteral("BEGIN")} + statements() + QStringList{"COMMIT"};
        m_open = m_dir.isValid() && SqliteCli::run(plainPath(), sql, nullptr, &m_errorText) && writeEncrypted(sql) &&
                 SqliteClass::instance()->openDatabase(m_dir.path(), SecretSettings::databasePassphrase(), 0) ==
                     SqliteClass::Opened;
        if (!m_open && m_errorText.isEmpty())
            m_errorText = SqliteClass::instance()->lastError();
    }
    ~UntypedBankCopy() { SqliteClass::instance()->closeDatabase(); }
    UntypedBankCopy(const UntypedBankCopy &) = delete;
    UntypedBankCopy &operator=(const UntypedBankCopy &) = delete;

    bool isOpen() const { return m_open; }
    QString errorText() const { return m_errorText; }
    QString folder() const { return m_dir.path(); }
    // The plain twin, for SqliteCli.
    QString plainPath() const { return m_dir.filePath(QStringLiteral("plain.db")); }

    // The schema without declared types, the indexes and the rows. Ids follow the
    // small demo bank (categories 11, 111, 112, 312, questions 101-104 and 117,
    // groups 1-4 and 15, predicted paper 1, lessons of category 1), so a test can
    // ask both banks the same questions.
    static QStringList statements()
    {
        QStringList sql;
        for (BankSchema::Table table : BankSchema::tables()) {
            for (BankSchema::Column &column : table.columns)
                column.declaration.clear();
            sql.append(BankSchema::createTableStatement(table));
        }
        sql += BankSchema::createIndexStatements();

        const QString null;
        const auto row = [&sql](const QString &table, const QStringList &values) {
            QStringList literals;
            for (QString value : values)
                literals.append(value.isNull() ? QStringLiteral("NULL")
                                               : QLatin1Char('\'') + value.replace(QLatin1Char('\''), "''") + '\'');
            sql.append(QStringLiteral("insert into %1 values(%2)").arg(table, literals.join(QLatin1Char(','))));
        };
        row("tQueType", {"1", "A1型题", "单句型最佳选择题", "1", "1", "10"});
        row("tQueType", {"3", "A3型题", "病例组型最佳选择题", "3", "3", "2"});
        row("tQueType", {"6", "X型题", "多项选择题", "6", "6", "3"});
        // cateId, cateName, faId, ord, choose; 5 hangs below a parent that does not exist.
        row("tCate", {"1", "口腔解剖生理学", "0", "2", "0"});
        row("tCate", {"3", "牙体牙髓病学", "0", "1", "0"});
        row("tCate", {"11", "牙体解剖", "1", "2", "0"});
        row("tCate", {"12", "颌面部解剖", "1", "1", "0"});
        row("tCate", {"111", "牙的分类与萌出", "11", "2", "0"});
        row("tCate", {"112", "恒牙的外形", "11", "1", "0"});
        row("tCate", {"121", "颌骨与神经", "12", "1", "0"});
        row("tCate", {"31", "龋病", "3", "1", "0"});
        row("tCate", {"312", "龋病的诊断与治疗", "31", "1", "0"});
        row("tCate", {"5", "无上级的章节", "99", "1", "0"});
        // cateListId, cateId, queTypeId, publicQueText, ord
        row("tCateList", {"1", "112", "1", "", "2"});
        row("tCateList", {"2", "112", "1", "", "1"});
        row("tCateList", {"3", "112", "6", "", "3"});
        row("tCateList", {"4", "111", "1", "", "1"});
        row("tCateList", {"15", "312", "3", "患者，男，25岁，左下后牙遇冷不适。", "1"});
        // queId, cateListId, queText, answer, prompt, ord, IsDel, difficulty, examYear,
        // userStatus, userAnswer, userTime, userNote, userFav
        row("tQue", {"101", "1", "牙冠最长的牙是", "A", "尖牙牙冠最长", "1", "0", "1", "2020", "1", "A",
                     "2024-05-06 09:10:00", null, "1"});
        row("tQue", {"102", "2", "下颌第一磨牙的牙根数", "C", "", "1", "0", "1", "2021", "2", "B",
                     "2024-05-06 09:12:30", "近中、远中两个根", "0"});
        row("tQue", {"103", "3", "属于恒牙的有", "A C", "", "1", "0", "1", "2021", "2", "AC", "2024-05-06 09:15:00",
                     null, "0"});
        row("tQue", {"104", "4", "乳牙萌出的顺序", "B", "", "1", "0", "1", "2022", "0", null, null, null, "0"});
        row("tQue",
            {"105", "4", "已删除的题", "A", "", "2", "1", "1", "2022", "1", "A", "2024-05-07 08:00:00", null, "1"});
        row("tQue",
            {"117", "15", "应诊断为", "D", "龋坏已达牙本质深层", "1", "0", "1", "2023", "0", null, null, null, "0"});
        row("tQue", {"118", "15", "首选的治疗是", "B", "", "2", "0", "1", "2023", "0", null, null, null, "0"});
        // optId, queId, optName, optText
        row("tQueOpt", {"1", "101", "A", "尖牙"});
        row("tQueOpt", {"2", "101", "B", "中切牙"});
        row("tQueOpt", {"3", "103", "A", "第一磨牙"});
        row("tQueOpt", {"4", "103", "C", "第二前磨牙"});
        row("tQueOpt", {"5", "117", "D", "深龋"});
        row("tQueOpt", {"6", "118", "B", "垫底充填"});
        // Stored after the question's other options although its id is lower: options come in storage order.
        row("tQueOpt", {"0", "103", "E", "乳磨牙"});
        // The predicted papers: cateId, cateName, faId, ord, H_type.
        row("ytCate", {"1", "押题卷（一）", "0", "2", "1"});
        row("ytCate", {"2", "押题卷（二）", "0", "1", "2"});
        row("ytCateList", {"201", "1", "1", "", "1"});
        row("ytCateList", {"202", "1", "1", "", "2"});
        row("ytCateList", {"203", "1", "3", "患者，女，30岁。", "3"});
        row("ytQue", {"2001", "201", "押题一", "A", "", "1", "0", "1", "2024", "0", null, null, null, "0"});
        row("ytQue", {"2002", "202", "押题二", "B", "", "1", "0", "1", "2024", "0", null, null, null, "0"});
        row("ytQue", {"2003", "203", "押题三", "C", "", "1", "0", "1", "2024", "0", null, null, null, "0"});
        row("ytQueOpt", {"1", "2001", "A", "甲"});
        row("ytQueOpt", {"2", "2001", "B", "乙"});
        row("examOutline", {"001", "总论", ""});
        row("examOutline", {"001001", "牙体解剖", "牙的组成与分类"});
        // Lessons: cateListId, cateId, name, ord, teacher, duration, VideoUrl, choose,
        // VideoSize, PlaybackProgress, LocalVideoPath, EndTime.
        row("vCate", {"1", "口腔解剖生理学", "0", "2"});
        row("vCate", {"2", "牙体牙髓病学", "0", "1"});
        row("vCateList", {"1", "1", "01-牙体解剖概论", "2", "王老师", "45:00", "http://127.0.0.1:8765/lessons/01.mp4",
                          "0", "0", "0", "", "2030-12-31 23:59:59"});
        row("vCateList", {"2", "1", "02-恒牙外形", "1", "王老师", "38:00", "http://127.0.0.1:8765/lessons/02.mp4", "0",
                          "0", "0", "", "2030-12-31 23:59:59"});
        // logId, queId, type, userStatus, userAnswer, userTime, userNote, userFav
        row("tQueLog", {"1", "101", "001", "1", "A", "2024-05-06 09:10:00", null, null});
        row("sysConfig", {"sysTypeISN", "[KQ_S]", "口腔执业医师（演示）"});
        row("sysConfig", {"FindTextTagList", "", null});
        return sql;
    }

private:
    bool writeEncrypted(const QStringList &sql)
    {
        CipherTestDatabase bank(m_dir.filePath(QStringLiteral("MedicalDB.db")), SecretSettings::databasePassphrase());
        if (bank.db().open() && bank.run(sql)) {
            bank.db().close();
            return true;
        }
        m_errorText = QStringLiteral("the encrypted bank could not be written: ") + bank.db().lastError().text();
        return false;
    }

    QTemporaryDir m_dir;
    QString m_errorText;
    bool m_open = false;
};

#endif // UNTYPEDBANKCOPY_H
