#include "CheckedXmlBytes.h"

#include <QIODevice>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace
{
// The text as far as markup goes. UTF-16 and UTF-32 are told by their byte order mark or by how
// their first "<" is written, as the stream reader tells them; every other encoding these files
// use keeps the ASCII bytes of markup ('<', '>', '=', quotes) as they are and never inside another
// character, so Latin-1, one character per byte, shows them where they stand.
QString markupText(const QByteArray &bytes)
{
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!codec && bytes.size() >= 4) {
        const QByteArray head = bytes.left(4);
        if (head == QByteArray("<\0\0\0", 4))
            codec = QTextCodec::codecForName("UTF-32LE");
        else if (head == QByteArray("\0\0\0<", 4))
            codec = QTextCodec::codecForName("UTF-32BE");
        else if (head == QByteArray("<\0?\0", 4))
            codec = QTextCodec::codecForName("UTF-16LE");
        else if (head == QByteArray("\0<\0?", 4))
            codec = QTextCodec::codecForName("UTF-16BE");
    }
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

// Where the first start tag with more than maxAttributes attributes begins, or -1. One pass over
// the text: the stream reader compares each attribute of a tag with every other, so a tag with
// too many must be found before it reads the tag.
int firstCrowdedTag(const QString &text, int maxAttributes)
{
    const auto skipPast = [&text](int from, const QString &end) {
        const int at = text.indexOf(end, from);
        return at < 0 ? text.size() : at + end.size();
    };
    for (int at = text.indexOf(QLatin1Char('<')); at >= 0; at = text.indexOf(QLatin1Char('<'), at)) {
        const QStringRef rest = text.midRef(at);
        if (rest.startsWith(QLatin1String("<!--"))) {
            at = skipPast(at + 4, QStringLiteral("-->"));
        } else if (rest.startsWith(QLatin1String("<![CDATA["))) {
            at = skipPast(at + 9, QStringLiteral("]]>"));
        } else if (rest.startsWith(QLatin1String("<?"))) {
            at = skipPast(at + 2, QStringLiteral("?>"));
        } else if (rest.startsWith(QLatin1String("<!")) || rest.startsWith(QLatin1String("</"))) {
            at = skipPast(at + 2, QStringLiteral(">"));
        } else {
            // A start tag: every attribute has one '=' outside the quoted values.
            const int tagStart = at;
            int attributes = 0;
            QChar quote;
            for (++at; at < text.size(); ++at) {
                const QChar c = text.at(at);
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    quote = c;
                } else if (c == QLatin1Char('=') && ++attributes > maxAttributes) {
                    return tagStart;
                } else if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
                    // A '<' cannot stand in a tag the reader accepts: it ends the tag here too.
                    break;
                }
            }
        }
    }
    return -1;
}
} // namespace

CheckedXmlBytes::CheckedXmlBytes(QIODevice &device, qint64 maxBytes)
    : m_bytes(device.read(maxBytes + 1))
    , m_maxBytes(maxBytes)
{
    if (m_bytes.size() > maxBytes)
        return;
    const QString text = markupText(m_bytes);
    const int crowded = firstCrowdedTag(text, kMaxAttributes);
    if (crowded >= 0) {
        m_message = QStringLiteral("an element has more than %1 attributes").arg(kMaxAttributes);
        m_line = text.leftRef(crowded).count(QLatin1Char('\n')) + 1;
        m_column = crowded - text.lastIndexOf(QLatin1Char('\n'), crowded);
        return;
    }
    // The whole document is read here, so that the DOM that parses the bytes next meets no
    // declaration, no nesting deep enough to exhaust its recursion and no character XML does not
    // allow.
    QXmlStreamReader reader(m_bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            m_message = QStringLiteral("a document type declaration is not allowed");
            break;
        }
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth) {
            m_message = QStringLiteral("elements are nested deeper than %1 levels").arg(kMaxDepth);
            break;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (m_message.isEmpty() && reader.hasError())
        m_message = reader.errorString();
    m_line = reader.lineNumber();
    m_column = reader.columnNumber();
}

QString CheckedXmlBytes::fault(const QString &parseErrorText) const
{
    if (m_bytes.size() > m_maxBytes)
        return QStringLiteral("xml file is larger than %1 bytes").arg(m_maxBytes);
    if (m_message.isEmpty())
        return QString();
    return parseErrorText.arg(m_line).arg(m_column).arg(m_message);
}
