/*
 * Tests logMessageHandler and its helpers by reading back logs.txt from a TempWorkDir made before
 * each test and deleted after it. A record is a type word, the context's File:() and Line:(), the
 * escaped message, then a parenthesised time stamp with a Chinese weekday and CR LF. logText
 * escapes control, separator, markup and direction characters and cuts text at 120 characters. A
 * file larger than kMaxLogFileBytes is started anew before the next record is written. The last
 * test writes from eight threads at once and checks that no record is split.
 */
#include "core/LogHandler.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

class TestLogHandler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordShape_data();
    void recordShape();
    void sizeLimit_data();
    void sizeLimit();
    void chineseIsWrittenAsUtf8();
    void outsideText_data();
    void outsideText();
    void messageWithLineBreaksStaysOneRecord();
    void concurrentWritersGiveWholeLines();

private:
    QByteArray logContents() const;
    TempWorkDir *m_dir = nullptr;
};

// QtTest runs init before each test function and cleanup after it, so every test starts without a
// logs.txt.
void TestLogHandler::init()
{
    m_dir = new TempWorkDir;
}

void TestLogHandler::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

// An absent file gives an empty array, which the dropped-warning row reads as nothing written.
QByteArray TestLogHandler::logContents() const
{
    QFile file(m_dir->filePath("logs.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestLogHandler::recordShape_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withContext");
    QTest::addColumn<QString>("expectedStart"); // empty: nothing written

    QTest::newRow("debug") << int(QtDebugMsg) << true << "Debug: File:(source.cpp) Line:(42) hello (";
    QTest::newRow("critical") << int(QtCriticalMsg) << true << "Critical: File:(source.cpp) Line:(42) hello (";
    QTest::newRow("fatal") << int(QtFatalMsg) << true << "Fatal: File:(source.cpp) Line:(42) hello (";
    // Info records have no type word, so the record begins with the blank before File:.
    QTest::newRow("info") << int(QtInfoMsg) << true << " File:(source.cpp) Line:(42) hello (";
    QTest::newRow("no context") << int(QtDebugMsg) << false << "Debug: File:() Line:(0) hello (";
    // Warnings are not written at all, so the file stays absent.
    QTest::newRow("warning dropped") << int(QtWarningMsg) << true << QString();
}

void TestLogHandler::recordShape()
{
    QFETCH(int, type);
    QFETCH(bool, withContext);
    QFETCH(QString, expectedStart);

    const QMessageLogContext context =
        withContext ? QMessageLogContext("source.cpp", 42, "f()", "default") : QMessageLogContext();
    logMessageHandler(QtMsgType(type), context, QStringLiteral("hello"));

    const QByteArray written = logContents();
    if (expectedStart.isEmpty()) {
        QVERIFY(written.isEmpty());
        return;
    }
    QVERIFY2(written.startsWith(expectedStart.toUtf8()), written.constData());
    QVERIFY(written.endsWith(")\r\n"));
    // One record holds exactly one LF, the one in its closing CR LF.
    QCOMPARE(written.count('\n'), 1);
    // "(yyyy-MM-dd hh:mm:ss <Chinese weekday>)"
    const QRegularExpression stamp(QStringLiteral("\\((\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) (周.)\\)\r\n$"));
    QVERIFY2(stamp.match(QString::fromUtf8(written)).hasMatch(), written.constData());
}

void TestLogHandler::sizeLimit_data()
{
    QTest::addColumn<qint64>("existingSize");
    QTest::addColumn<bool>("keepsOldContent");

    // The limit is inclusive: a file of exactly kMaxLogFileBytes is appended to, and only a larger
    // one is replaced.
    QTest::newRow("exactly the limit stays") << kMaxLogFileBytes << true;
    QTest::newRow("one byte over starts anew") << kMaxLogFileBytes + 1 << false;
    QTest::newRow("small file stays") << qint64(10) << true;
}

void TestLogHandler::sizeLimit()
{
    QFETCH(qint64, existingSize);
    QFETCH(bool, keepsOldContent);

    QFile file(m_dir->filePath("logs.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(int(existingSize), 'x')) == existingSize);
    file.close();

    logMessageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("next"));

    const QByteArray written = logContents();
    if (keepsOldContent) {
        // Expected size is the old bytes plus the UTF-8 record from formatLogRecord plus 2 for CR
        // LF, e.g. 10 + record + 2 for the small file.
        QCOMPARE(written.size(), existingSize + formatLogRecord(QtDebugMsg, {}, "next").toUtf8().size() + 2);
        QVERIFY(written.startsWith("xxxx"));
    } else {
        // A replaced file holds only the new record, with none of the 'x' filler.
        QVERIFY(written.startsWith("Debug: "));
        QCOMPARE(written.count('\n'), 1);
    }
}

void TestLogHandler::chineseIsWrittenAsUtf8()
{
    logMessageHandler(QtCriticalMsg, QMessageLogContext(), QStringLiteral("打开数据库失败"));
    QVERIFY(QString::fromUtf8(logContents()).contains(QStringLiteral("打开数据库失败")));
}

void TestLogHandler::outsideText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");

    // CR and LF become \x0d\x0a, so message text cannot begin a line that looks like a new record.
    QTest::newRow("CR and LF") << "a\r\nDebug: 提交完成"
                               << "a\\x0d\\x0aDebug: 提交完成";
    QTest::newRow("ESC and BEL") << "\x1b[2J\x07"
                                 << "\\x1b[2J\\x07";
    QTest::newRow("line separators") << "a\u2028b" + QString(QChar(0x85)) + "c"
                                     << "a\\u2028b\\x85c";
    QTest::newRow("direction override") << "\u202etxt.exe"
                                        << "\\u202etxt.exe";
    // The backslash itself is escaped too, so an escape in the log never reads the same as a
    // literal backslash in the text.
    QTest::newRow("markup and backslash") << "<a href='x'>&\\"
                                          << "\\x3ca href=\\x27x\\x27\\x3e\\x26\\x5c";
    QTest::newRow("Chinese as it is") << "科目包 v2"
                                      << "科目包 v2";
    // The cut is at 120 characters: 121 gives the first 120 plus "...", while exactly 120 is left
    // whole.
    QTest::newRow("bounded") << QString(121, 'a') << QString(120, 'a') + "...";
    QTest::newRow("just within") << QString(120, 'a') << QString(120, 'a');
}

void TestLogHandler::outsideText()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(logText(text), logged);
}

void TestLogHandler::messageWithLineBreaksStaysOneRecord()
{
    logMessageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("first\r\nDebug: forged\x1b"));
    const QByteArray written = logContents();
    QCOMPARE(written.count('\n'), 1);
    // The escaped text is followed directly by " (" and the stamp, so the forged type word stays
    // inside the one record.
    QVERIFY2(written.contains("first\\x0d\\x0aDebug: forged\\x1b ("), written.constData());
}

void TestLogHandler::concurrentWritersGiveWholeLines()
{
    const int threadCount = 8;
    const int linesPerThread = 200;
    QList<QThread *> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread captures only its index, and its 200 messages carry that index and the line
        // number so every record is unique.
        threads << QThread::create([t] {
            for (int i = 0; i < linesPerThread; ++i)
                logMessageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("thread%1-line%2").arg(t).arg(i));
        });
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }

    // Splitting on LF leaves an empty part after the final line break, hence the expected 8 * 200
    // + 1 = 1601 parts.
    const QList<QByteArray> lines = logContents().split('\n');
    QCOMPARE(lines.size(), threadCount * linesPerThread + 1); // the text ends with a line break
    // Every part but the last must be one whole record ending in CR; writes interleaved mid-record
    // would break this pattern.
    const QRegularExpression whole(QStringLiteral("^Debug: File:\\(\\) Line:\\(0\\) thread\\d+-line\\d+ \\(.*\\)\r$"));
    for (int i = 0; i < lines.size() - 1; ++i)
        QVERIFY2(whole.match(QString::fromUtf8(lines.at(i))).hasMatch(), lines.at(i).constData());
}

QTEST_GUILESS_MAIN(TestLogHandler)
#include "TestLogHandler.moc"
