#include "CheckedXmlBytes.h"

#include <QIODevice>
#include <QXmlStreamReader>

CheckedXmlBytes::CheckedXmlBytes(QIODevice &device, qint64 maxBytes)
    : m_bytes(device.read(maxBytes + 1))
    , m_maxBytes(maxBytes)
{
    if (m_bytes.size() > maxBytes)
        return;
    // A declaration can only stand before the root element: the reading ends there, and the
    // DOM that parses the bytes next reports what is not well-formed in the rest.
    QXmlStreamReader reader(m_bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            m_message = QStringLiteral("a document type declaration is not allowed");
            break;
        }
        if (token == QXmlStreamReader::StartElement)
            break;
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
