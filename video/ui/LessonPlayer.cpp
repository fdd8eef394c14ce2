/*
 * Loads the lesson module once, through a function-level static, and builds a player window by
 * calling its createLessonPlayer entry; it returns null when the entry cannot be resolved.
 */
#include "LessonPlayer.h"

#include "core/ProgramModule.h"

LessonPlayer *LessonPlayer::create(QString &error)
{
    static ProgramModule module(QStringLiteral("lessonplayer"), "createLessonPlayer");
    const auto factory = module.entryAs<LessonPlayer *(*)()>(error);
    return factory ? factory() : nullptr;
}
