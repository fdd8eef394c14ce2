/*
 * Checks how settings are read from and written to Config.ini in the working folder, and which
 * secrets the program falls back on. The key-text test pins each key constant to its "Group/Name"
 * text. Each other test runs inside a fresh TempWorkDir, so it starts with no Config.ini. Settings
 * then go in either as raw bytes, as another tool would leave them, or through
 * PublicData::writeConfig, and are read back through PublicData or SecretSettings.
 */
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "core/SecretSettings.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QTextCodec>
#include <QtTest>

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void keyTexts_data();
    void keyTexts();
    void installationTextInGb2312();
    void programWrittenTextReadsBackWithAndWithoutCodec();
    void missingKeyReadsEmpty();
    void secretsDefaultAndOverride();
    void malformedSaltFallsBack_data();
    void malformedSaltFallsBack();

private:
    // Writes the bytes unchanged to Config.ini, opened by a path relative to the working folder,
    // so the test controls the exact encoding and line endings.
    static void writeRawConfig(const QByteArray &bytes);
};

void TestSettings::writeRawConfig(const QByteArray &bytes)
{
    QFile file(QStringLiteral("Config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestSettings::keyTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const PublicIniData *keys = PublicIniData::instance();
    // Each pair holds a key constant and the exact text it must equal; a renamed group or key, or
    // a change of case, fails its own row.
    const QList<QPair<QString, QString>> table = {
        {keys->contactUsContact1, "ContactUs/Contact1"},
        {keys->contactUsHygienicqualification, "ContactUs/Hygienicqualification"},
        {keys->contactUsPhysicianqualification, "ContactUs/Physicianqualification"},
        {keys->contactUsLicensedpharmacist, "ContactUs/Licensedpharmacist"},
        {keys->proxyUIProxyButtonText1, "ProxyUI/ProxyButtonText1"},
        {keys->proxyUIProxyButtonText2, "ProxyUI/ProxyButtonText2"},
        {keys->proxyUIProxyButtonText3, "ProxyUI/ProxyButtonText3"},
        {keys->questionCellSkinColor, "QuestionCell/SkinColor"},
        {keys->questionCellQuestioncolor, "QuestionCell/questioncolor"},
        {keys->questionCellQuestionbutton, "QuestionCell/questionbutton"},
        {keys->questionCellQuestionfont, "QuestionCell/questionfont"},
        {keys->questionCellQuestionCellCount, "QuestionCell/questionCellCount"},
        {keys->questionCellSkinImage, "QuestionCell/SkinImage"},
        {keys->questionCellIsChecked, "QuestionCell/IsChecked"},
        {keys->versionPROGRAM, "Version/PROGRAM"},
        {keys->appModelModel, "AppModel/model"},
        {keys->appModelIsChoose, "AppModel/IsChoose"},
        {keys->logoType, "Logo/Type"},
        {keys->logoIsUseType, "Logo/IsUseType"},
        {keys->removeType, "Remove/Type"},
        {keys->dataDBPath, "Data/DBPath"},
        {keys->videoVideoVolumn, "Video/VideoVolumn"},
        {keys->downLoadUrlUrl, "DownLoadUrl/Url"},
        {keys->questionCellViewReportFontColor, "QuestionCell/ViewReportFontColor"},
        {keys->questionCellViewReportBkColor, "QuestionCell/ViewReportBkColor"},
    };
    // The expected key text also serves as the row name, so a failure names the key.
    for (const auto &row : table)
        QTest::newRow(qPrintable(row.second)) << row.first << row.second;
}

void TestSettings::keyTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestSettings::installationTextInGb2312()
{
    TempWorkDir dir;
    const QString contact = QStringLiteral("客服电话：400-000-0000\n工作时间：9:00-17:00");
    // CRLF line endings and a bare key line, as a file written outside the program would have.
    QByteArray raw = "[ContactUs]\r\nContact1=";
    // The newline is stored as the two characters backslash and n, then encoded in GB2312; the
    // comparison below expects the reader to decode GB2312 and turn that pair back into a line
    // break.
    raw += QTextCodec::codecForName("GB2312")->fromUnicode(QString(contact).replace('\n', "\\n"));
    raw += "\r\n";
    writeRawConfig(raw);

    QCOMPARE(PublicData::readConfigGb2312(PublicIniData::instance()->contactUsContact1), contact);
}

void TestSettings::programWrittenTextReadsBackWithAndWithoutCodec()
{
    TempWorkDir dir;
    const QString folder = QStringLiteral("D:/题库/口腔执业医师");
    PublicData::writeConfig(PublicIniData::instance()->dataDBPath, folder);

    // A value the program wrote itself, holding non-ASCII text, must read back the same through
    // both readers.
    QCOMPARE(PublicData::readConfig(PublicIniData::instance()->dataDBPath), folder);
    QCOMPARE(PublicData::readConfigGb2312(PublicIniData::instance()->dataDBPath), folder);
}

void TestSettings::missingKeyReadsEmpty()
{
    TempWorkDir dir;
    QCOMPARE(PublicData::readConfig(PublicIniData::instance()->videoVideoVolumn), QString());
    // Reading a key that is not there must not create the file.
    QVERIFY(!QFile::exists(QStringLiteral("Config.ini")));
}

void TestSettings::secretsDefaultAndOverride()
{
    TempWorkDir dir;
    const QString passphrase = SecretSettings::databasePassphrase();
    // With no Config.ini, only the lengths of the built-in values are checked: 27 characters, a
    // 4-byte salt and two 16-character keys.
    QCOMPARE(passphrase.size(), 27);
    QCOMPARE(SecretSettings::pageKeySalt().size(), 4);
    QCOMPARE(SecretSettings::scramblerKey().size(), 16);
    // The scrambler key is held to upper case only.
    QVERIFY(SecretSettings::scramblerKey() == SecretSettings::scramblerKey().toUpper());
    QCOMPARE(SecretSettings::requestSigningKey().size(), 16);
    QVERIFY(!SecretSettings::packageUser().isEmpty());
    QVERIFY(!SecretSettings::packagePassword().isEmpty());

    PublicData::writeConfig(PublicIniData::instance()->securityPackageUser, QStringLiteral("mirror"));
    PublicData::writeConfig(PublicIniData::instance()->securityPackagePassword, QStringLiteral("p@ss word"));
    QCOMPARE(SecretSettings::packageUser(), QStringLiteral("mirror"));
    QCOMPARE(SecretSettings::packagePassword(), QStringLiteral("p@ss word"));
    PublicData::writeConfig(PublicIniData::instance()->securityDatabasePassphrase, QStringLiteral("another pass"));
    // The salt is stored as 8 hex digits and read back as the 4 bytes they spell.
    PublicData::writeConfig(PublicIniData::instance()->securityPageKeySalt, QStringLiteral("01020304"));
    QCOMPARE(SecretSettings::databasePassphrase(), QStringLiteral("another pass"));
    QCOMPARE(SecretSettings::pageKeySalt(), QByteArray::fromHex("01020304"));
}

void TestSettings::malformedSaltFallsBack_data()
{
    QTest::addColumn<QString>("setting");
    // Each row fails a different rule: 2 bytes, 5 bytes, or text that is not hex.
    QTest::newRow("too short") << "0102";
    QTest::newRow("too long") << "0102030405";
    QTest::newRow("not hex") << "zzzzzzzz";
}

void TestSettings::malformedSaltFallsBack()
{
    QFETCH(QString, setting);
    TempWorkDir dir;
    // Read before anything is written, so this is the built-in salt.
    const QByteArray builtIn = SecretSettings::pageKeySalt();
    PublicData::writeConfig(PublicIniData::instance()->securityPageKeySalt, setting);
    // A malformed salt setting is ignored, not partly used.
    QCOMPARE(SecretSettings::pageKeySalt(), builtIn);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"
