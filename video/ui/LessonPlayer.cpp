#include "LessonPlayer.h"

#include "core/ProgramModule.h"

LessonPlayer *LessonPlayer::create(QString &error)
{
    static ProgramModule module(QStringLiteral("lessonplayer"), "createLessonPlayer");
    using Factory = LessonPlayer *(*)();
    const auto factory = reinterpret_cast<Factory>(module.entry());
    if (!factory) {
        error = module.errorString();
        return nullptr;
    }
    return factory();
}
