#include "app/MainWidget.h"
#include "core/ProgramModule.h"
#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "home/NavigationForm.h"
#include "home/ProxyReadHtmlWidget.h"
#include "home/QuestionsMainUI.h"
#include "practice/SingleQuestionModelFrom.h"
#include "records/HomePageWidget.h"
#include "video/ui/VideoFilesUi.h"
#include "video/ui/VideoMainUi.h"
#include "widgets/PushButton.h"

#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/LessonListFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramFolder.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// The lesson player with FFmpeg and SDL, and the web view with QtWebKit, are modules
// that the program loads from beside itself the first time a lesson plays or a web page
// shows: the program starts, practises, sits exams and shows records without mapping
// them; without them it says so where they would be used, and once they are there the
// same screens load and use them.
class TestProgramModules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void programStartsWithoutMappingItsModules_data();
    void programStartsWithoutMappingItsModules();
    void screensWithoutModulesThenWithThem();

private:
    void practiseSitExamsShowRecords();
    void lessonPlaysOrIsRefused(bool modulePresent);
    void webPageShowsOrIsRefused(bool modulePresent);

    std::unique_ptr<LessonListFixture> m_lessons;
    std::unique_ptr<MainWidget> m_window;
    TestMedia m_media;
    QString m_clip;
};

namespace
{
// The libraries only the modules bring.
const QRegularExpression kHeavyLibrary(QStringLiteral(
    "/(liblessonplayer|libwebview|libvideoengine|libavcodec|libavformat|libswscale|libSDL-1\\.2|libQt5WebKit)[^/]*$"));

QStringList heavyLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable maps of %1").arg(pid)};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = kHeavyLibrary.match(QString::fromLocal8Bit(line));
        if (match.hasMatch() && !found.contains(match.captured(1)))
            found.append(match.captured(1));
    }
    return found;
}

QStringList ownHeavyLibraries()
{
    return heavyLibraries(QCoreApplication::applicationPid());
}

// Answers the modal notices of the lesson list and keeps their texts.
class NoticeAnswerer
{
public:
    NoticeAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};
} // namespace

void TestProgramModules::initTestCase()
{
    QVERIFY2(!DemoBankFixture::smallBankFolder().isEmpty(), "the demo bank is needed");
    m_clip = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!m_clip.isEmpty(), qPrintable(m_media.error()));
}

void TestProgramModules::programStartsWithoutMappingItsModules_data()
{
    QTest::addColumn<bool>("modulesPresent");
    QTest::newRow("modules beside the program") << true;
    QTest::newRow("modules missing") << false;
}

void TestProgramModules::programStartsWithoutMappingItsModules()
{
    QFETCH(bool, modulesPresent);
    ProgramFolder program(modulesPresent ? ProgramFolder::Modules::Built : ProgramFolder::Modules::Missing);
    QVERIFY(program.isValid());
    QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("data"))));
    QVERIFY(DemoBankFixture::copySmallBankTo(program.filePath(QStringLiteral("data"))));
    program.setIni(QStringLiteral("AppModel/model"), QStringLiteral("1"));
    // Nothing of a run may reach a real web service.
    LoopbackHttpServer service;
    QVERIFY(service.listen());
    program.setIni(QStringLiteral("WebService/ApiHost"), service.baseUrl());
    QVERIFY(program.start());
    QVERIFY2(program.waitForLog(QStringLiteral("主窗口已启动")), qPrintable(program.log()));
    // The home view, made once the window's first picture is out, asks for its links: the
    // whole start is behind us.
    QTRY_VERIFY_WITH_TIMEOUT(!service.requests().isEmpty(), kEventWaitMs);
    QCOMPARE(heavyLibraries(program.processId()), QStringList());
    QCOMPARE(QFileInfo::exists(program.filePath(QStringLiteral("modules/liblessonplayer.so"))), modulesPresent);
}

void TestProgramModules::screensWithoutModulesThenWithThem()
{
    QCOMPARE(ownHeavyLibraries(), QStringList());
    m_lessons.reset(new LessonListFixture);
    QVERIFY(m_lessons->isOpen());
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    QVERIFY(m_lessons->placeLessonFile(QStringLiteral("03-龋病"), {}, m_clip));
    QVERIFY(LessonListFixture::storeLesson(3, 2, QFileInfo(m_clip).size(), QFileInfo(m_clip).size()));
    // An empty folder stands for an installation whose modules are missing.
    TempWorkDir noModules;
    ProgramModule::setFolder(noModules.path());
    m_window.reset(new MainWidget);
    PublicData::getPublicData()->dbPath = m_lessons->folder();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kEventWaitMs));

    practiseSitExamsShowRecords();
    QCOMPARE(ownHeavyLibraries(), QStringList());
    lessonPlaysOrIsRefused(false);
    webPageShowsOrIsRefused(false);
    QCOMPARE(ownHeavyLibraries(), QStringList());

    // The modules arrive: the same screens load them at their next use.
    ProgramModule::setFolder(ProgramFolder::builtModules());
    lessonPlaysOrIsRefused(true);
    webPageShowsOrIsRefused(true);
    const QStringList mapped = ownHeavyLibraries();
    for (const char *library : {"liblessonplayer", "libavcodec", "libSDL-1.2", "libwebview", "libQt5WebKit"})
        QVERIFY2(mapped.contains(QLatin1String(library)), qPrintable(mapped.join(' ')));

    m_window.reset();
    m_lessons.reset();
}

void TestProgramModules::practiseSitExamsShowRecords()
{
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    auto *questions = m_window->findChild<QuestionsMainUI *>();
    QVERIFY(questions);
    // Practice of a chapter, as the study home page opens it.
    SqliteData record;
    record.value1 = QStringLiteral("311");
    emit questions->findChild<HomePageWidget *>()->sendSqliteData(&record, 2, QStringLiteral("龋病"));
    QTRY_VERIFY_WITH_TIMEOUT(questions->findChild<SingleQuestionModelFrom *>(), kEventWaitMs);
    // The records lists and the exam set-up.
    for (int id : {NavigationForm::ErrorQuestionId, NavigationForm::CollectionId, NavigationForm::UserTextId,
                   NavigationForm::NewKnowId, NavigationForm::LearnReportId, NavigationForm::SimulatedExaminationId})
        questions->receiveButtonSlot(id);
    // The predicted and secret papers, and the lesson list of the video section.
    for (int page : {MainWidget::YaTiPage, MainWidget::MiJuanPage, MainWidget::VideoPage})
        m_window->receiveButtonSlot(page);
    QTest::qWait(100);
}

void TestProgramModules::lessonPlaysOrIsRefused(bool modulePresent)
{
    m_window->receiveButtonSlot(MainWidget::VideoPage);
    auto *section = m_window->findChild<VideoMainUi *>();
    QVERIFY(section);
    QTest::mouseClick(section->findChild<PushButton *>(QStringLiteral("pushButton_2")), Qt::LeftButton);
    auto *row = section->findChild<VideoFilesUi *>()->findChild<VideoTableWidgetCell *>();
    QVERIFY(row);
    const QString before = LessonListFixture::status(row);

    NoticeAnswerer notices;
    QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
    if (!modulePresent) {
        QTRY_COMPARE_WITH_TIMEOUT(
            notices.texts, QStringList{QStringLiteral("视频播放组件缺失或无法加载,不能播放视频.请重新安装本程序.")},
            kEventWaitMs);
        QVERIFY(LessonListFixture::players().isEmpty());
        // The row can be played once the module is there.
        QCOMPARE(LessonListFixture::status(row), before);
        return;
    }
    QCOMPARE(LessonListFixture::players().size(), 1);
    LessonPlayer *player = LessonListFixture::players().first();
    QVERIFY(QTest::qWaitFor([player] { return player->getCurrentSeconds() >= 1; }, kEventWaitMs));
    QVERIFY(notices.texts.isEmpty());
    LessonListFixture::closePlayers();
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::storedAsPlayed(3), kEventWaitMs);
}

void TestProgramModules::webPageShowsOrIsRefused(bool modulePresent)
{
    LoopbackHttpServer site;
    QVERIFY(site.listen());
    LoopbackHttpServer::Route page;
    page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    page.body = "<html><body>技能实践</body></html>";
    site.setRoute("/Agents/1125/pc/kouqiangzhiye/kq_1/index.html", page);
    PublicData::writeConfig(QStringLiteral("WebService/SiteHost"), site.baseUrl());
    PublicData::getPublicData()->subjectCode = QStringLiteral("[KQ_S]");

    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    auto *questions = m_window->findChild<QuestionsMainUI *>();
    questions->receiveButtonSlot(NavigationForm::ReadHtmlId);
    auto *skills = questions->findChild<ProxyReadHtmlWidget *>();
    QVERIFY(skills);
    QLabel *missing = skills->findChild<QLabel *>(QStringLiteral("label_missingModule"));
    QWidget *view = skills->findChild<QWidget *>(QStringLiteral("webView"));
    if (!modulePresent) {
        QVERIFY(missing && missing->isVisible());
        QCOMPARE(missing->text(), QStringLiteral("网页组件缺失或无法加载,不能显示网页.请重新安装本程序."));
        QVERIFY(!view);
        return;
    }
    QVERIFY(!missing);
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->metaObject()->className(), "QWebView");
    QTRY_COMPARE_WITH_TIMEOUT(skills->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), 100,
                              kEventWaitMs);
    QVERIFY(!site.requests().isEmpty());
}

QTEST_MAIN(TestProgramModules)
#include "TestProgramModules.moc"
