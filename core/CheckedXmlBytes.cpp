#include "CheckedXmlBytes.h"

#include <QIODevice>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace
{
const int kUtf8Mib = 106;

// The encoding the first bytes imply, told as the DOM tells it: a byte order mark, or the way
// UTF-32 and UTF-16 write the opening "<"; UTF-8 otherwise.
QTextCodec *codecOfFirstBytes(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray("<\0\0\0", 4)))
        return QTextCodec::codecForName("UTF-32LE");
    if (bytes.startsWith(QByteArray("\0\0\0<", 4)))
        return QTextCodec::codecForName("UTF-32BE");
    if (bytes.startsWith(QByteArray("<\0", 2)))
        return QTextCodec::codecForName("UTF-16LE");
    if (bytes.startsWith(QByteArray("\0<", 2)))
        return QTextCodec::codecForName("UTF-16BE");
    return QTextCodec::codecForUtfText(bytes, QTextCodec::codecForMib(kUtf8Mib));
}

// The encoding the text names for itself, found where the DOM looks for it: in a text that begins
// "<?xml" (the XML declaration, but also an instruction such as "<?xml-stylesheet"), the quoted
// value after the first word "encoding" that stands before the first ">".
QString namedEncoding(const QString &text)
{
    if (!text.startsWith(QLatin1String("<?xml")))
        return QString();
    const int end = text.indexOf(QLatin1Char('>'));
    if (end < 0)
        return QString();
    const QStringRef opening = text.leftRef(end);
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    int open = opening.indexOf(QLatin1String("encoding"));
    if (open < 0)
        return QString();
    while (open < end && !isQuote(opening.at(open)))
        ++open;
    int close = open + 1;
    while (close < end && !isQuote(opening.at(close)))
        ++close;
    return open < end ? opening.mid(open + 1, close - open - 1).toString() : QString();
}

// The bytes as characters; invalid counts the bytes the codec could not decode, a sequence cut
// off at the end included. (Qt's own UTF codecs count them; the others put U+FFFD in their place,
// as they do for the DOM.)
QString decoded(QTextCodec *codec, const QByteArray &bytes, int *invalid)
{
    QTextCodec::ConverterState state;
    const QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    *invalid = state.invalidChars + state.remainingChars;
    return text;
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
    : CheckedXmlBytes(device.read(maxBytes + 1), maxBytes)
{
}

CheckedXmlBytes::CheckedXmlBytes(const QByteArray &bytes, qint64 maxBytes)
    : m_maxBytes(maxBytes)
    , m_tooLarge(bytes.size() > maxBytes)
{
    if (!m_tooLarge && decode(bytes))
        checkMarkup();
}

bool CheckedXmlBytes::decode(const QByteArray &bytes)
{
    QTextCodec *codec = codecOfFirstBytes(bytes);
    int invalid = 0;
    m_text = decoded(codec, bytes, &invalid);
    const QString name = namedEncoding(m_text);
    if (!name.isEmpty()) {
        QTextCodec *named = QTextCodec::codecForName(name.toLatin1());
        if (!named) {
            refuseAt(0, QStringLiteral("Encoding %1 is unsupported").arg(name));
            return false;
        }
        if (named->mibEnum() != codec->mibEnum())
            m_text = decoded(named, bytes, &invalid);
    }
    if (invalid > 0) {
        // Where the first byte that could not be decoded stands, or the end for a sequence cut off.
        const int replaced = m_text.indexOf(QChar::ReplacementCharacter);
        refuseAt(replaced < 0 ? m_text.size() : replaced, QStringLiteral("Encountered incorrectly encoded content."));
        return false;
    }
    return true;
}

void CheckedXmlBytes::refuseAt(int position, const QString &message)
{
    m_message = message;
    m_line = m_text.leftRef(position).count(QLatin1Char('\n')) + 1;
    m_column = position - m_text.lastIndexOf(QLatin1Char('\n'), position);
}

void CheckedXmlBytes::checkMarkup()
{
    const int crowded = firstCrowdedTag(m_text, kMaxAttributes);
    if (crowded >= 0) {
        refuseAt(crowded, QStringLiteral("an element has more than %1 attributes").arg(kMaxAttributes));
        return;
    }
    // The whole text is read here, so that the DOM that parses it next meets no declaration, no
    // nesting deep enough to exhaust its recursion and no character XML does not allow.
    QXmlStreamReader reader(m_text);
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
    if (m_tooLarge)
        return QStringLiteral("xml file is larger than %1 bytes").arg(m_maxBytes);
    if (m_message.isEmpty())
        return QString();
    return parseErrorText.arg(m_line).arg(m_column).arg(m_message);
}
