#ifndef WHOLEFILEWRITER_H
#define WHOLEFILEWRITER_H

#include <QByteArray>
#include <QString>

// Replaces a file with new contents only once all of them are on disk: a full disk or a failed
// write leaves the old file exactly as it was. The contents go to a new file of the same folder,
// which then takes the name's place: a symbolic link standing at the name is replaced itself,
// never written through to what it leads to.
// QSaveFile is not used: Qt 5.15 keeps the bytes in its own buffer and, when writing that buffer
// out fails inside commit(), still renames the cut-off file over the old one and reports
// success; and it writes through a link.
class WholeFileWriter
{
public:
    enum Result { Written, OpenFailed, WriteFailed };

    // `reason`, when given, receives the system's text of a failure.
    static Result write(const QString &fileName, const QByteArray &contents, QString *reason = nullptr);
};

#endif // WHOLEFILEWRITER_H
