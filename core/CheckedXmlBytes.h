#ifndef CHECKEDXMLBYTES_H
#define CHECKEDXMLBYTES_H

#include <QByteArray>
#include <QString>

class QIODevice;

// The bytes of one of the learner's small XML files, read and checked before a DOM parses
// them. A DOM expands the entities that a document type declaration defines (a file of a few
// kilobytes can grow to gigabytes, or name a file or an address to fetch), so a file with a
// DOCTYPE is refused. So is one larger than the cap, one not well-formed (characters XML does
// not allow included), one nested deeper than the DOM's recursion can go and one with an element
// of more attributes than these files use. The whole check takes time linear in the file.
class CheckedXmlBytes
{
public:
    static const int kMaxDepth = 64;
    static const int kMaxAttributes = 64;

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
