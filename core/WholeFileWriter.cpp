/*
 * Writes a file whole through a temporary sibling: a new hidden file in the target's folder gets
 * the bytes and a sync to disk, and only then does Platform::replaceFile move it to the target's
 * name. Each failure returns its Result with the system's text.
 */
#include "WholeFileWriter.h"

#include "core/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

WholeFileWriter::Result WholeFileWriter::write(const QString &fileName, const QByteArray &contents, QString *reason)
{
    const QFileInfo target(fileName);
    // Made anew under a name of its own (never an existing file, nor through a link).
    QTemporaryFile file(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    const auto failed = [&file, reason](Result result, const QString &why) {
        if (reason)
            *reason = why;
        return result;
    };
    if (!file.open())
        return failed(OpenFailed, file.errorString());
    if (file.write(contents) != contents.size() || !Platform::syncToDisk(file))
        return failed(WriteFailed, file.errorString());
    file.close();
    if (!Platform::replaceFile(file.fileName(), target.absoluteFilePath()))
        return failed(WriteFailed, qt_error_string());
    // Kept from removal only once it stands at the target's name; on each earlier return the
    // QTemporaryFile destructor removes the half-written file.
    file.setAutoRemove(false);
    return Written;
}
