/*
 * Checks that the lesson scramble amount comes from Config.ini when the setting is a whole number
 * from 1 to 128 and falls back to the built-in value otherwise, each row in its own temporary work
 * folder.
 */
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "core/SecretSettings.h"
#include "support/TempWorkDir.h"

#include <QtTest>

// The scramble amount is the installation's: writer and reader take it from
// Config.ini, and only a whole number from 1 to 128 may replace the default.
class TestLessonScrambleAmount : public QObject
{
    Q_OBJECT
private slots:
    void setting_data();
    void setting();
};

void TestLessonScrambleAmount::setting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("expected");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("128") << "128" << 128;
    QTest::newRow("57") << "57" << 57;
    QTest::newRow("0 falls back") << "0" << -1;
    QTest::newRow("129 falls back") << "129" << -1;
    QTest::newRow("negative falls back") << "-3" << -1;
    QTest::newRow("not a number falls back") << "eighty" << -1;
    QTest::newRow("fraction falls back") << "12.5" << -1;
}

void TestLessonScrambleAmount::setting()
{
    QFETCH(QString, setting);
    QFETCH(int, expected);
    TempWorkDir dir;
    // Read before anything is written, so this is the built-in default, which must itself lie
    // within the accepted range.
    const int builtIn = SecretSettings::lessonScrambleAmount();
    QVERIFY(builtIn >= 1 && builtIn <= 128);
    PublicData::writeConfig(PublicIniData::instance()->securityLessonScrambleAmount, setting);
    // An expected value of -1 marks a row that must fall back to builtIn.
    QCOMPARE(int(SecretSettings::lessonScrambleAmount()), expected < 0 ? builtIn : expected);
}

QTEST_GUILESS_MAIN(TestLessonScrambleAmount)
#include "TestLessonScrambleAmount.moc"
