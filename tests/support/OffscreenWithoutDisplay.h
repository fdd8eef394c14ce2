#ifndef OFFSCREENWITHOUTDISPLAY_H
#define OFFSCREENWITHOUTDISPLAY_H

#include <QByteArray>
#include <QtGlobal>

// A test or benchmark that makes widgets runs without a display too: when neither
// a display nor a Qt platform is named, Qt draws offscreen instead of aborting.
// Called before the application object is made.
inline void useOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

#endif // OFFSCREENWITHOUTDISPLAY_H
