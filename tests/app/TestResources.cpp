/*
 * Checks the compiled-in Qt resource bundle against the code that uses it. One test scans the
 * application's source, form and style files for ":/" references with resourcePathsIn and checks
 * each one with resourceExists, which also accepts an extension-less stem that some picture's name
 * starts with. Another turns templatedResources into one data row per distinct path and requires
 * each to be a non-empty file. The remaining tests require every GIF in the bundle to be a
 * non-repeating animation, and load the Qt Chinese translation to compare a few of Qt's own texts
 * against it. The helpers in the anonymous namespace keep no state between calls.
 */
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QTranslator>
#include <QtTest>

#include "support/BuildTree.h"

// The compiled-in bundle must hold every picture the code and the forms name,
// and its Qt translation must turn Qt's own texts into Chinese.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void everyResourceNamedInTheSourcesExists();
    void everyTemplatedResourceExists_data();
    void everyTemplatedResourceExists();
    void animationsPlayOnce();
    void qtTranslationLoads();
    void qtTextsReadInChinese_data();
    void qtTextsReadInChinese();
};

namespace
{

// Shared by the two translation tests and by the last group of templatedResources, so the file
// that is loaded is also the one checked to exist.
const QString TranslationPath = QStringLiteral(":/qm/images/qm/qt_zh_CN.qm");

// A resource path starts at ":/" right after a quote, a tag end, an opening
// parenthesis (url(...)) or an entity's semicolon (&quot;), and ends at a
// quote, tag, entity, blank or a closing parenthesis that it did not open
// itself ("sousuoanniu(1).png").
QStringList resourcePathsIn(const QString &text)
{
    static const QString openers = QStringLiteral("\"'>(;");
    // Characters that end a path. Whitespace also ends it and is tested separately below;
    // parentheses are handled by depth, not listed here.
    static const QString enders = QStringLiteral("\"'<>&;,");
    QStringList paths;
    int from = 0;
    // from moves past every match, taken or skipped, so the loop always advances and ends once
    // indexOf returns -1.
    while ((from = text.indexOf(QLatin1String(":/"), from)) >= 0) {
        const int start = from;
        from += 2;
        // A match at position 0 has no preceding character to test and is never taken.
        if (start == 0 || !openers.contains(text.at(start - 1)))
            continue;
        // Counts parentheses opened inside the path, so a ')' that closes one of them stays part
        // of the name.
        int depth = 0;
        int end = start + 2;
        for (; end < text.size(); ++end) {
            const QChar c = text.at(end);
            if (enders.contains(c) || c.isSpace())
                break;
            if (c == QLatin1Char('('))
                ++depth;
            // Post-decrement: the loop breaks only when depth was 0 before this ')', meaning the
            // path never opened it. Tracing url(:/a/b(1).png): '(' raises depth to 1, the first
            // ')' brings it back to 0 and is kept, and the last ')' finds 0 and ends the path as
            // ":/a/b(1).png".
            if (c == QLatin1Char(')') && depth-- == 0)
                break;
        }
        // end is exclusive, so end - start counts from ':' up to the ender; a path running to the
        // end of the text is taken whole.
        QString path = text.mid(start, end - start);
        // A quote escaped inside a C++ string literal, as in \":/x.png\", leaves a backslash in
        // front of the closing quote; it is chopped so the name matches the resource.
        while (path.endsWith(QLatin1Char('\\')))
            path.chop(1);
        // Repeats are kept here; the caller removes duplicate failures after checking.
        paths.append(path);
    }
    return paths;
}

// A name without an extension is a base name to which the code appends a
// suffix ("_on.png", "_normal.png"); one picture of that stem must exist.
bool baseNameExists(const QString &path)
{
    const QFileInfo info(path);
    // info.path() is the folder part, so only the stem's own resource folder is listed. Example:
    // ":/MenuIcon/images/MenuIcon/huanfu" lists that folder and is satisfied by an entry such as
    // "huanfu_normal.png".
    const QStringList entries = QDir(info.path()).entryList(QDir::Files);
    for (const QString &entry : entries) {
        // Prefix match only: any entry that begins with the stem satisfies it, whatever follows.
        if (entry.startsWith(info.fileName()))
            return true;
    }
    return false;
}

// Accepts an exact resource, otherwise a stem. A missing ":/MenuIcon/images/MenuIcon/delete.png"
// fails at once, because its name holds a '.', without the folder being listed.
bool resourceExists(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return true;
    return !info.fileName().contains(QLatin1Char('.')) && baseNameExists(path);
}

// Expected paths under a screen label; the label only names the data rows and does not change what
// is checked.
struct ResourceGroup
{
    QString screen;
    QStringList paths;
};

// Each resource folder is nested as prefix/images/prefix, so %1 appears twice and arg fills both
// with the prefix: ("Soru", "jineng_on.png") gives ":/Soru/images/Soru/jineng_on.png".
QStringList inFolder(const QString &prefix, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(QStringLiteral(":/%1/images/%1/%2").arg(prefix, name));
    return paths;
}

// Stem-major product: stems {a, b} with suffixes {_on.png, _off.png} give a_on.png, a_off.png,
// b_on.png, b_off.png. An empty list on either side gives no names.
QStringList withSuffixes(const QStringList &stems, const QStringList &suffixes)
{
    QStringList names;
    for (const QString &stem : stems)
        for (const QString &suffix : suffixes)
            names.append(stem + suffix);
    return names;
}

// Used twice: for the animated navigation labels, and with _in/_out suffixes for the pictures in
// the Skin folder.
const QStringList Skins{QStringLiteral("blue"), QStringLiteral("green"),  QStringLiteral("pink"),
                        QStringLiteral("back"), QStringLiteral("skin_5"), QStringLiteral("skin_6")};

// Names that the code builds from templates (skins, label ids, state
// suffixes) or from a folder and a file name kept apart, written out in full.
QVector<ResourceGroup> templatedResources()
{
    QStringList navigationLabels;
    // Six label ids, each with a PNG normal and hover picture plus one GIF per skin: 2 + 6 = 8
    // names per id, 48 before the background.
    for (int id = 0; id < 6; ++id) {
        navigationLabels << QStringLiteral("OneNavigationLabel_%1_Normal.png").arg(id)
                         << QStringLiteral("OneNavigationLabel_%1_Hover.png").arg(id);
        // arg(skin) fills %1 first, then arg(id) fills %2: skin "blue" with id 3 gives
        // "OneNavigationLabel_blue_3_Normal.gif".
        for (const QString &skin : Skins)
            navigationLabels << QStringLiteral("OneNavigationLabel_%1_%2_Normal.gif").arg(skin).arg(id);
    }
    // Added once, outside the id loop, for 49 names in all.
    navigationLabels << QStringLiteral("OneNavigation_BK_Normal.png");

    // 7 stems × 2 states = 14 names. Pressed pictures exist for only three of them and are listed
    // separately in the buttons group.
    const QStringList windowButtons = withSuffixes(
        {QStringLiteral("huanfu"), QStringLiteral("shezhi"), QStringLiteral("zuixiaohua"), QStringLiteral("zuidahua"),
         QStringLiteral("zuidahua_max"), QStringLiteral("mainguanbi"), QStringLiteral("guanbi")},
        {QStringLiteral("_normal.png"), QStringLiteral("_hover.png")});

    const QStringList tabIcons{
        QStringLiteral("homepage"),       QStringLiteral("examquestions"),
        QStringLiteral("errorquestions"), QStringLiteral("collection"),
        QStringLiteral("usertext"),       QStringLiteral("simulatedexaminatin"),
        QStringLiteral("talk"),           QStringLiteral("findquestions"),
        QStringLiteral("newknow"),        QStringLiteral("quickbackquestions"),
        QStringLiteral("learnreport"),    QStringLiteral("allquestion"),
        QStringLiteral("allreport"),      QStringLiteral("videohomepage"),
        QStringLiteral("lookvideo"),
    };
    // Also applied to the single "jineng" stem in the Soru folder.
    const QStringList onOff{QStringLiteral("_on.png"), QStringLiteral("_off.png")};

    QStringList swatches;
    // bg1.png to bg8.png, appended after the question-cell pictures.
    for (int i = 1; i <= 8; ++i)
        swatches << QStringLiteral("bg%1.png").arg(i);

    // Used only for the dialogue-exam buttons: 6 stems × 3 states = 18 names.
    const QStringList threeStates{QStringLiteral("_normal.png"), QStringLiteral("_hover.png"),
                                  QStringLiteral("_pressed.png")};

    // Groups may name the same path; the data function keeps only its first occurrence. The last
    // group uses full paths rather than inFolder because those files do not follow the
    // prefix/images/prefix layout.
    return {
        {QStringLiteral("main window navigation"), inFolder(QStringLiteral("NavigationLabel"), navigationLabels)},
        {QStringLiteral("main window buttons"),
         inFolder(QStringLiteral("MenuIcon"), windowButtons) +
             inFolder(QStringLiteral("MenuIcon"),
                      {QStringLiteral("zuixiaohua_pressed.png"), QStringLiteral("zuidahua_pressed.png"),
                       QStringLiteral("guanbi_pressed.png"), QStringLiteral("delete.png"),
                       QStringLiteral("settime.png")})},
        {QStringLiteral("question-bank navigation bar"),
         inFolder(QStringLiteral("Skin"),
                  withSuffixes(Skins, {QStringLiteral("_in.png"), QStringLiteral("_out.png")})) +
             inFolder(QStringLiteral("MenuIcon"),
                      {QStringLiteral("zhankaixiangyou.png"), QStringLiteral("zhankaixiangyouhover.png")}) +
             inFolder(QStringLiteral("QuestionsUI"), withSuffixes(tabIcons, onOff)) +
             inFolder(QStringLiteral("QuestionsUI"),
                      {QStringLiteral("ButtonMask_normal.png"), QStringLiteral("ButtonMask_hover.png")}) +
             inFolder(QStringLiteral("Soru"), withSuffixes({QStringLiteral("jineng")}, onOff))},
        {QStringLiteral("start-up window"),
         inFolder(QStringLiteral("Welcome"),
                  {QStringLiteral("beijing.jpg"), QStringLiteral("close_namal.png"), QStringLiteral("close_hover.png"),
                   QStringLiteral("logo.png"), QStringLiteral("makerlogo.png"), QStringLiteral("toubuvelmarstar.png"),
                   QStringLiteral("waiting.gif")})},
        {QStringLiteral("home view"),
         inFolder(
             QStringLiteral("MainHomePage"),
             withSuffixes({QStringLiteral("tiku"), QStringLiteral("yati"), QStringLiteral("video"),
                           QStringLiteral("mijuan"), QStringLiteral("shujuxiufu_2"), QStringLiteral("about"),
                           QStringLiteral("beifeng"), QStringLiteral("morefuntions"), QStringLiteral("yijianfankui")},
                          {QStringLiteral("_normal.png"), QStringLiteral("_hover.png")}) +
                 QStringList{QStringLiteral("LOGO.png"), QStringLiteral("morvanti_logo.png"),
                             QStringLiteral("choosesubject_normal.png"), QStringLiteral("mainhomepage_bk.png"),
                             QStringLiteral("quillbarrow_normal.jpg"), QStringLiteral("phone_QRcode.jpg")}) +
             inFolder(QStringLiteral("Soru"), {QStringLiteral("uros_app_pic.jpg")})},
        {QStringLiteral("study home page and backup"),
         inFolder(QStringLiteral("HomePage"),
                  {QStringLiteral("title.png"), QStringLiteral("progressbk.png"), QStringLiteral("progresscolor.png"),
                   QStringLiteral("weishengzige.png"), QStringLiteral("yishizige.png"),
                   QStringLiteral("zhiyeyaoshi.png"), QStringLiteral("Hygienicqualification.png"),
                   QStringLiteral("Physicianqualification.png"), QStringLiteral("Licensedpharmacist.png"),
                   QStringLiteral("qianbi.png"), QStringLiteral("sousuoanniu(1).png"),
                   QStringLiteral("shujubeifenb.png"), QStringLiteral("shujubeifen_hover.png"),
                   QStringLiteral("shujuhuanyuan.png"), QStringLiteral("shujuhuanyuan_hover.png"),
                   QStringLiteral("manyfuntion.png"), QStringLiteral("return_normal.png"),
                   QStringLiteral("return_hover.png")})},
        {QStringLiteral("more functions"),
         inFolder(QStringLiteral("MoveFuntions"),
                  {QStringLiteral("zaixiankaoshi_normal.png"), QStringLiteral("kaoshizixun_normal.png"),
                   QStringLiteral("kaoshizhinan_normal.png"), QStringLiteral("shujuxiufu_normal.png"),
                   QStringLiteral("xuanzekemu_normal.png"), QStringLiteral("AppNormal_mormal.png"),
                   QStringLiteral("addData_normal.png"), QStringLiteral("addData_hover.png"),
                   QStringLiteral("deleteapp_normal.png"), QStringLiteral("Unfold_normal.png"),
                   QStringLiteral("Shrink_normal.png"), QStringLiteral("kaoshizhinan.png"),
                   QStringLiteral("zaixiankecheng.png"), QStringLiteral("ruanjianshezhi.png"),
                   QStringLiteral("shujubeifen.png"), QStringLiteral("shujuxiufu.png"),
                   QStringLiteral("yijianfankui.png"), QStringLiteral("kaoshizixun.png"),
                   QStringLiteral("guanyuruanjian.png")})},
        {QStringLiteral("dialogs"),
         inFolder(QStringLiteral("QMessage"),
                  {QStringLiteral("tianjiabijitankuang.png"), QStringLiteral("onlineregisterbk.png"),
                   QStringLiteral("tixingjieshi.png"), QStringLiteral("subjectbk.png")}) +
             inFolder(QStringLiteral("MenuIcon"),
                      {QStringLiteral("velmarstar_normal.png"), QStringLiteral("websitelogo_normal.png")})},
        {QStringLiteral("question cells and display settings"),
         inFolder(QStringLiteral("QuestionCell"),
                  QStringList{
                      QStringLiteral("radiooff.png"), QStringLiteral("radioon.png"), QStringLiteral("checkbox.png"),
                      QStringLiteral("checkboxon.png"), QStringLiteral("right.png"), QStringLiteral("error.png"),
                      QStringLiteral("questionsconfigbutton_normal.png"), QStringLiteral("btncheckon.png"),
                      QStringLiteral("btncheckoff.png"), QStringLiteral("cellbk.png"), QStringLiteral("fontbk.png")} +
                      swatches) +
             inFolder(QStringLiteral("quillbarrow"),
                      {QStringLiteral("favorite_icon.png"), QStringLiteral("write_icon.png"),
                       QStringLiteral("right_icon.png"), QStringLiteral("wrong_icon.png")})},
        {QStringLiteral("report editor"),
         inFolder(QStringLiteral("icon"),
                  {QStringLiteral("sewlectoff.png"), QStringLiteral("textbold.png"), QStringLiteral("textitalic.png"),
                   QStringLiteral("textunder.png"), QStringLiteral("textleft.png"), QStringLiteral("textright.png"),
                   QStringLiteral("textcenter.png"), QStringLiteral("fileprint.png")})},
        {QStringLiteral("dialogue exam"),
         inFolder(QStringLiteral("machine"),
                  withSuffixes({QStringLiteral("btn_last"), QStringLiteral("btn_next"), QStringLiteral("btn_help"),
                                QStringLiteral("btn_submit"), QStringLiteral("btn_relogin"),
                                QStringLiteral("btn_beginmachine")},
                               threeStates) +
                      QStringList{QStringLiteral("btn_cal_normal.png"), QStringLiteral("btn_cal_hover.png"),
                                  QStringLiteral("ic_card_status.png"), QStringLiteral("ic_card_status2.png"),
                                  QStringLiteral("arrow_down.png"), QStringLiteral("arrow_up.png"),
                                  QStringLiteral("dialog_bg_1.png"), QStringLiteral("machine_bg.png"),
                                  QStringLiteral("login_bg.png"), QStringLiteral("seat_no_bg.png"),
                                  QStringLiteral("seat_no2_bg.png"), QStringLiteral("check_full_bg.png"),
                                  QStringLiteral("machine_instruction_bg.png"), QStringLiteral("material_bg.png")})},
        {QStringLiteral("video player and lesson list"),
         inFolder(QStringLiteral("VideoImages"),
                  withSuffixes({QStringLiteral("play"), QStringLiteral("pause"), QStringLiteral("volume"),
                                QStringLiteral("volume0"), QStringLiteral("full"), QStringLiteral("nofull"),
                                QStringLiteral("stop"), QStringLiteral("up"), QStringLiteral("next"),
                                QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("close")},
                               {QStringLiteral(".png"), QStringLiteral("hover.png")}) +
                      QStringList{QStringLiteral("TreeItemIcon.png"), QStringLiteral("TreeItemIconOpen.png"),
                                  QStringLiteral("videopoint.png"), QStringLiteral("volumepoint.png"),
                                  QStringLiteral("videodownload_noraml.png"), QStringLiteral("videodownloadover.png"),
                                  QStringLiteral("videodownloading.gif"), QStringLiteral("downloadingprogress.gif"),
                                  QStringLiteral("cell_download.png"), QStringLiteral("cell_play.png"),
                                  QStringLiteral("cell_pause.png"), QStringLiteral("cell_stop.png"),
                                  QStringLiteral("videoprogressbk.png"), QStringLiteral("DeleteVideoFile.png")})},
        {QStringLiteral("fonts and translation"), {QStringLiteral(":/fonts/fontawesome-webfont.ttf"), TranslationPath}},
    };
}

} // namespace

// Reads every .cpp, .h, .ui and .qss file under the listed folders, subfolders included, decodes
// it as UTF-8 and checks each reference found. Failures are collected rather than reported one at
// a time, so a single run lists every missing name together with the file that names it.
void TestResources::everyResourceNamedInTheSourcesExists()
{
    // Folders are taken relative to BuildTree::sourceFolder(); only the ten listed here are
    // scanned.
    const QDir root(BuildTree::sourceFolder());
    const QStringList folders{QStringLiteral("app"),      QStringLiteral("db"),   QStringLiteral("widgets"),
                              QStringLiteral("practice"), QStringLiteral("exam"), QStringLiteral("records"),
                              QStringLiteral("video"),    QStringLiteral("home"), QStringLiteral("online"),
                              QStringLiteral("forms")};
    const QStringList patterns{QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui"),
                               QStringLiteral("*.qss")};
    QStringList missing;
    int checked = 0;
    for (const QString &folder : folders) {
        QDirIterator it(root.filePath(folder), patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // A file that cannot be opened stops the test at once, naming the file.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QString &path : resourcePathsIn(text)) {
                // Names that still hold a placeholder such as %1 can only be checked after
                // expansion, which templatedResources writes out.
                if (path.contains(QLatin1Char('%')))
                    continue; // a template; its expansions are listed in the next test
                // Counts uses, not distinct names: a name used in three files adds 3.
                ++checked;
                // Entries read "path (file)", with the file relative to the source folder, so the
                // same name missing from two files gives two entries.
                if (!resourceExists(path))
                    missing.append(QStringLiteral("%1 (%2)").arg(path, root.relativeFilePath(file.fileName())));
            }
        }
    }
    // Collapses the same name reported more than once from the same file.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing resources:\n  ") + missing.join("\n  ")));
    // The logged count shows when the scan found few or no references, a case that still passes.
    qInfo("%d resource references checked", checked);
}

// One row per distinct path, in group order. A path repeated in a later group is skipped, so its
// row keeps the first group's label, e.g. "dialogs: :/QMessage/images/QMessage/subjectbk.png".
void TestResources::everyTemplatedResourceExists_data()
{
    QTest::addColumn<QString>("path");
    QSet<QString> seen;
    for (const ResourceGroup &group : templatedResources()) {
        for (const QString &path : group.paths) {
            if (seen.contains(path))
                continue;
            seen.insert(path);
            QTest::newRow(qPrintable(group.screen + QStringLiteral(": ") + path)) << path;
        }
    }
}

// Stricter than resourceExists: there is no stem fallback, a folder does not pass isFile, and an
// empty file fails the size check.
void TestResources::everyTemplatedResourceExists()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    QVERIFY(QFileInfo(path).size() > 0);
}

// The navigation labels and the download rows wait for an animation's end to
// put their still picture back or to restart it, so no GIF may loop by itself.
void TestResources::animationsPlayOnce()
{
    int animations = 0;
    // Walks the whole bundle from the root ":/", subfolders included, taking only names that end
    // in .gif.
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.gif")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QImageReader reader(path);
        // A GIF the reader cannot decode fails here, before its frames are counted.
        QVERIFY2(reader.canRead(), qPrintable(path));
        // A single-frame GIF fails, because every GIF in the bundle must be an animation.
        QVERIFY2(reader.imageCount() > 1, qPrintable(path));
        // The reader gives -1 for an animation that loops forever and a positive count for
        // repeats; only 0 passes.
        QVERIFY2(reader.loopCount() == 0, qPrintable(path));
        ++animations;
    }
    // Without this check, an iterator that found no GIFs at all, for instance because the bundle
    // is not linked in, would pass.
    QVERIFY(animations > 0);
}

void TestResources::qtTranslationLoads()
{
    QTranslator translator;
    QVERIFY(translator.load(TranslationPath));
    // A file that loads but holds no messages would translate nothing, so emptiness is checked as
    // well.
    QVERIFY(!translator.isEmpty());
}

void TestResources::qtTextsReadInChinese_data()
{
    // Rows give the Qt context, the English source text and the expected text. A mnemonic such as
    // &Copy becomes a bracketed letter, (&C), after the translated word.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("chinese");
    // Button texts of QMessageBox and QDialogButtonBox come from QPlatformTheme.
    QTest::newRow("OK button") << "QPlatformTheme"
                               << "OK" << QStringLiteral("确定");
    QTest::newRow("Cancel button") << "QPlatformTheme"
                                   << "Cancel" << QStringLiteral("取消");
    QTest::newRow("Close button") << "QPlatformTheme"
                                  << "Close" << QStringLiteral("关闭");
    // The same source text under a second context: each context is looked up separately, so both
    // must be present in the file.
    QTest::newRow("button box OK") << "QDialogButtonBox"
                                   << "OK" << QStringLiteral("确定");
    QTest::newRow("line edit copy") << "QLineEdit"
                                    << "&Copy" << QStringLiteral("复制(&C)");
    QTest::newRow("line edit paste") << "QLineEdit"
                                     << "&Paste" << QStringLiteral("粘贴(&P)");
    QTest::newRow("line edit select all") << "QLineEdit"
                                          << "Select All" << QStringLiteral("全选");
    // The context-menu texts of text edits live under QWidgetTextControl, separate from
    // QLineEdit's.
    QTest::newRow("text edit copy") << "QWidgetTextControl"
                                    << "&Copy" << QStringLiteral("复制(&C)");
    QTest::newRow("print preview") << "QPrintPreviewDialog"
                                   << "Print Preview" << QStringLiteral("打印预览");
}

void TestResources::qtTextsReadInChinese()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, chinese);
    // A fresh translator for each row, installed only around the translate call.
    QTranslator translator;
    QVERIFY(translator.load(TranslationPath));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Contexts and sources are plain ASCII, so toLatin1 hands them unchanged to translate, which
    // takes char pointers; no disambiguation is passed.
    const QString translated =
        QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData());
    // Removed before QCOMPARE, which leaves the function on a mismatch, so the translator comes
    // out on both outcomes.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(translated, chinese);
}

// A core application without a GUI is enough here: installTranslator and translate only need
// QCoreApplication.
QTEST_GUILESS_MAIN(TestResources)
#include "TestResources.moc"
