#ifndef CHECKEDXMLBYTES_H
#define CHECKEDXMLBYTES_H

#include <QByteArray>
#include <QString>

class QIODevice;

// The bytes of one of the learner's small XML files, read and checked before a DOM parses
// them. A DOM expands the entities that a document type declaration defines (a file of a few
// kilobytes can grow to gigabytes, or name a file or an address to fetch), so a file with a
// DOCTYPE is refused, and so is one larger than the cap or not well-formed before its root.
class CheckedXmlBytes
{
public:
    // Reads at most maxBytes (and one byte more, to tell a larger file) from the open device.
    CheckedXmlBytes(QIODevice &device, qint64 maxBytes);

    // Empty when the bytes may go to a DOM. Otherwise the reason: "xml file is larger than N
    // bytes", or parseErrorText (the reader's own "line %1, column %2: %3" text) filled with
    // the place and the fault.
    QString fault(const QString &parseErrorText) const;
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qint64 m_maxBytes;
    qint64 m_line = 0;
    qint64 m_column = 0;
    QString m_message;
};

#endif // CHECKEDXMLBYTES_H
