#include "LessonPartVersion.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace
{
const char kValidatorKey[] = "If-Range: ";
const char kSupersededLine[] = "Superseded";
// A header value never comes near this; anything longer was not written here.
constexpr qint64 kLongestFile = 4096;

QString versionPath(const QString &lessonFile)
{
    return lessonFile + QStringLiteral(".version");
}

// A value that fits on one line of the file and in a request header.
bool usableValidator(const QByteArray &value)
{
    if (value.isEmpty())
        return false;
    for (const char c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}
} // namespace

LessonPartVersion LessonPartVersion::readFor(const QString &lessonFile)
{
    LessonPartVersion known;
    QFile file(versionPath(lessonFile));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLongestFile)
        return known;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line == kSupersededLine)
            known.superseded = true;
        else if (line.startsWith(kValidatorKey) && usableValidator(line.mid(int(sizeof kValidatorKey) - 1)))
            known.validator = line.mid(int(sizeof kValidatorKey) - 1);
    }
    return known;
}

bool LessonPartVersion::storeFor(const QString &lessonFile) const
{
    const bool keepsValidator = usableValidator(validator);
    if (!keepsValidator && !superseded) {
        removeFor(lessonFile);
        return true;
    }
    QByteArray text;
    if (superseded)
        text += QByteArray(kSupersededLine) + '\n';
    if (keepsValidator)
        text += kValidatorKey + validator + '\n';
    // Written beside and renamed into place: a kill leaves the old content or the new, never half.
    QSaveFile file(versionPath(lessonFile));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

void LessonPartVersion::removeFor(const QString &lessonFile)
{
    QFile::remove(versionPath(lessonFile));
}
