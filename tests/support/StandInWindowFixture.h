#ifndef STANDINWINDOWFIXTURE_H
#define STANDINWINDOWFIXTURE_H

#include "core/Platform.h"
#include "support/MainWidgetWithStandIns.h"
#include "support/TempWorkDir.h"

#include <QList>
#include <QUrl>

// The main window with stand-ins in a fresh program folder, in the blue skin and
// not yet shown, with the web pages it asks to open recorded in `opened` instead.
// The folder is the first base so that it exists before the window reads or
// writes its settings and goes only after the window. Header only, like the window.
class StandInWindowFixture : private TempWorkDir, public MainWidgetWithStandIns
{
public:
    StandInWindowFixture()
    {
        Platform::setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        receiveSkinDialogColor("blue", "95,182,2,255", "239,245,233,255");
    }
    ~StandInWindowFixture() override { Platform::setUrlOpener({}); }

    const TempWorkDir &folder() const { return *this; }

    QList<QUrl> opened;
};

#endif // STANDINWINDOWFIXTURE_H
