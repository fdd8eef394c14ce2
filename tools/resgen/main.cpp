// resgen: draws every interface picture of the program, merges Qt's Chinese
// translation, copies the icon font and writes resources.qrc listing them.
// Run it by hand after changing a picture and commit its output; the build
// only compiles what it wrote.

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include "ArtKit.h"
#include "DialogArt.h"
#include "HomeArt.h"
#include "MachineArt.h"
#include "NavigationArt.h"
#include "ResourceWriter.h"
#include "StartupArt.h"
#include "VideoArt.h"
#include "WindowButtonArt.h"
#include "tests/support/BuildTree.h"

namespace
{

const QString ChineseFont = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
const QString IconFont = QStringLiteral("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf");

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList arguments = QCoreApplication::arguments();
    const QString checkout = BuildTree::sourceFolder();
    if (arguments.size() < 2 && checkout.isEmpty()) {
        err << "resgen: not run from a build folder; name the resources folder to write\n";
        return 2;
    }
    const QString root = arguments.size() > 1 ? arguments.at(1) : checkout + QStringLiteral("/resources");
    if (!ArtKit::loadFont(ChineseFont)) {
        err << "resgen: cannot load " << ChineseFont << " (Debian package fonts-wqy-microhei)\n";
        return 1;
    }

    // Start from empty folders so that a renamed picture leaves nothing stale behind.
    QDir(root + QStringLiteral("/images")).removeRecursively();
    QDir(root + QStringLiteral("/fonts")).removeRecursively();

    ResourceWriter out(root);
    NavigationArt::generate(out);
    WindowButtonArt::generate(out);
    StartupArt::generate(out);
    HomeArt::generate(out);
    DialogArt::generate(out);
    MachineArt::generate(out);
    VideoArt::generate(out);
    // qtbase holds every text of the modules the program uses (core, widgets,
    // network, SQL, printing); Debian's qt_zh_CN.qm only points at it.
    out.saveTranslation(QStringLiteral("qm"), QStringLiteral("qt_zh_CN.qm"), {QStringLiteral("qtbase_zh_CN.qm")});
    out.copyFile(IconFont, QStringLiteral("fonts/fontawesome-webfont.ttf"));

    if (!out.writeQrc(QStringLiteral("resources.qrc")))
        err << "resgen: cannot write resources.qrc\n";
    for (const QString &error : out.errors())
        err << "resgen: " << error << '\n';
    err << "resgen: " << out.fileCount() << " files in " << root << '\n';
    return out.errors().isEmpty() ? 0 : 1;
}
