#ifndef CHECKEDXMLBYTES_H
#define CHECKEDXMLBYTES_H

#include <QByteArray>
#include <QString>

class QIODevice;

// One of the learner's small XML files, decoded once and checked before a DOM parses it. The
// bytes are decoded as the DOM decodes them (a byte order mark, the first bytes of UTF-16 and
// UTF-32, the encoding the opening processing instruction names) and the DOM is given these
// characters, never the bytes: a file cannot show the check one text and the DOM another.
// A DOM expands the entities that a document type declaration defines (a file of a few kilobytes
// can grow to gigabytes, or name a file or an address to fetch), so a file with a DOCTYPE is
// refused. So is one larger than the cap, one not correctly encoded, one not well-formed
// (characters XML does not allow included), one nested deeper than the DOM's recursion can go
// and one with an element of more attributes than these files use. The whole check takes time
// linear in the file.
class CheckedXmlBytes
{
public:
    static const int kMaxDepth = 64;
    static const int kMaxAttributes = 64;

    // Reads at most maxBytes (and one byte more, to tell a larger file) from the open device.
    CheckedXmlBytes(QIODevice &device, qint64 maxBytes);
    // Checks bytes about to be stored, as the next reading of the file will.
    CheckedXmlBytes(const QByteArray &bytes, qint64 maxBytes);

    // Empty when the text may go to a DOM. Otherwise the reason: "xml file is larger than N
    // bytes", or parseErrorText (the reader's own "line %1, column %2: %3" text) filled with
    // the place and the fault.
    QString fault(const QString &parseErrorText) const;
    // The characters the check read, for the DOM to parse.
    const QString &text() const { return m_text; }

private:
    bool decode(const QByteArray &bytes);
    void refuseAt(int position, const QString &message);
    void checkMarkup();

    QString m_text;
    qint64 m_maxBytes;
    bool m_tooLarge = false;
    qint64 m_line = 0;
    qint64 m_column = 0;
    QString m_message;
};

#endif // CHECKEDXMLBYTES_H
