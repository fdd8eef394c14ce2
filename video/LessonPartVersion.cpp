#include "LessonPartVersion.h"

#include "core/SmallRegularFile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace
{
const char kValidatorKey[] = "If-Range: ";
// A header value never comes near this; anything longer was not written here.
constexpr qint64 kLongestFile = 4096;

QString versionPath(const QString &lessonFile)
{
    return lessonFile + QStringLiteral(".version");
}

// A value that fits on one line of the file and may go into If-Range: a weak ETag may not.
bool usableValidator(const QByteArray &value)
{
    if (value.isEmpty() || value.startsWith("W/"))
        return false;
    for (const char c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}
} // namespace

QByteArray LessonPartVersion::readFor(const QString &lessonFile)
{
    QByteArray text;
    if (SmallRegularFile::read(versionPath(lessonFile), kLongestFile, &text) != SmallRegularFile::Read)
        return QByteArray();
    const int valueStart = int(sizeof kValidatorKey) - 1;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(kValidatorKey) && usableValidator(line.mid(valueStart)))
            return line.mid(valueStart);
    }
    return QByteArray();
}

bool LessonPartVersion::storeFor(const QString &lessonFile, const QByteArray &validator)
{
    if (!usableValidator(validator)) {
        removeFor(lessonFile);
        return true;
    }
    const QByteArray text = kValidatorKey + validator + '\n';
    // Written beside and renamed into place: a kill leaves the old content or the new, never half.
    QSaveFile file(versionPath(lessonFile));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

void LessonPartVersion::removeFor(const QString &lessonFile)
{
    QFile::remove(versionPath(lessonFile));
}
