#include "WholeFileWriter.h"

#include <QSaveFile>

WholeFileWriter::Result WholeFileWriter::write(const QString &fileName, const QByteArray &contents, QString *reason)
{
    QSaveFile file(fileName);
    const auto failed = [&file, reason](Result result) {
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
        return result;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(OpenFailed);
    // Flushed here, where a failure can still be told: the temporary file is then discarded.
    if (file.write(contents) != contents.size() || !file.flush())
        return failed(WriteFailed);
    if (!file.commit())
        return failed(WriteFailed);
    return Written;
}
