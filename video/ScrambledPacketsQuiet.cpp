#include "ScrambledPacketsQuiet.h"

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace
{
// How many objects live on this thread.
thread_local int t_quietScopes = 0;

// Whether a message is about the payloads FFmpeg looked into: one of a codec's (its parsers log
// through the stream's codec context), or anything below an error. A message without a context is
// the program's own or a format description.
bool aboutThePayload(void *context, int level)
{
    if (context == nullptr)
        return false;
    const AVClass *avClass = *static_cast<const AVClass *const *>(context);
    if (avClass == nullptr)
        return false;
    const AVClassCategory category =
        avClass->get_category != nullptr ? avClass->get_category(context) : avClass->category;
    // The level may carry a colour in its second byte.
    const int severity = level >= 0 ? level & 0xff : level;
    return category == AV_CLASS_CATEGORY_DECODER || category == AV_CLASS_CATEGORY_ENCODER || severity > AV_LOG_ERROR;
}

void logUnlessQuiet(void *context, int level, const char *format, va_list arguments)
{
    if (t_quietScopes > 0 && aboutThePayload(context, level))
        return;
    av_log_default_callback(context, level, format, arguments);
}
} // namespace

ScrambledPacketsQuiet::ScrambledPacketsQuiet(bool scrambled)
    : m_scrambled(scrambled)
{
    static std::once_flag installed;
    std::call_once(installed, [] { av_log_set_callback(logUnlessQuiet); });
    if (m_scrambled)
        ++t_quietScopes;
}

ScrambledPacketsQuiet::~ScrambledPacketsQuiet()
{
    if (m_scrambled)
        --t_quietScopes;
}
