// The lesson module's entry function, which LessonPlayer::create resolves by name.
#include "video/ui/VideoWidget.h"

extern "C" Q_DECL_EXPORT LessonPlayer *createLessonPlayer()
{
    return new VideoWidget;
}
