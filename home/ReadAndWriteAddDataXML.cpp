/*
 * Reads the shortcut file into records made on the heap and writes records back as one
 * attribute-only element each. A read passes a chain of checks: the name, the file's presence,
 * opening it, the byte check, the DOM parse and the root's tag. Each failed check sets m_lastError
 * and returns -1 before the list is touched. A write builds the whole document in memory, then
 * hands its bytes to WholeFileWriter in one call.
 */
#include "ReadAndWriteAddDataXML.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QFile>

#include "core/CheckedXmlBytes.h"
#include "core/WholeFileWriter.h"

namespace
{
const char kRootName[] = "root";
const char kNotRoot[] = "Not a root file";
const char kEmptyName[] = "xml file name is empty";
const char kOpenError[] = "open xml file error";

// The byte check and the DOM parse share this one template, so a refused file and a malformed one
// are reported in the same words.
QString parseErrorText()
{
    return QCoreApplication::translate("ReadAndWriteAddDataXML", "Parse error at line %1, column %2: %3");
}

QString parseError(qint64 line, qint64 column, const QString &message)
{
    return parseErrorText().arg(line).arg(column).arg(message);
}
} // namespace

ReadAndWriteAddDataXML::ReadAndWriteAddDataXML(QObject *parent)
    : QObject(parent)
    , m_elementName(QStringLiteral("AddData"))
    , m_isUrl(QStringLiteral("IsUrl"))
    , m_id(QStringLiteral("Id"))
    , m_urlPath(QStringLiteral("UrlPath"))
    , m_iconPath(QStringLiteral("AddIconPath"))
    , m_name(QStringLiteral("AddName"))
    , m_loadPath(QStringLiteral("AddLoadPath"))
    , m_type(QStringLiteral("AddType"))
{
}

int ReadAndWriteAddDataXML::readAddData(const QString &fileName, QList<AddDataRecord *> *list)
{
    if (fileName.isEmpty()) {
        m_lastError = QString::fromLatin1(kEmptyName);
        return -1;
    }
    QFile file(fileName);
    if (!file.exists()) {
        m_lastError = QString::fromLatin1(kNotRoot);
        return -1;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QString::fromLatin1(kOpenError);
        return -1;
    }
    // The bytes are checked before any DOM is built. A non-empty fault means the file was refused,
    // and its text is never parsed.
    const CheckedXmlBytes checked(file, kMaxFileBytes);
    const QString fault = checked.fault(parseErrorText());
    if (!fault.isEmpty()) {
        m_lastError = fault;
        return -1;
    }
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    // Namespace processing is off, so tags are compared by their literal names. On failure, line
    // and column say where the parse stopped.
    if (!doc.setContent(checked.text(), false, &message, &line, &column)) {
        m_lastError = parseError(line, column, message);
        return -1;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String(kRootName)) {
        m_lastError = QString::fromLatin1(kNotRoot);
        return -1;
    }
    parseAddData(root, list);
    return 0;
}

void ReadAndWriteAddDataXML::parseAddData(const QDomElement &root, QList<AddDataRecord *> *list) const
{
    // Every child node is visited, not only elements. A text or comment node converts to a null
    // element whose tag name is empty, so it never equals m_elementName and is skipped, though its
    // empty tag is still logged.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        qDebug().noquote() << "tagName:" + element.tagName();
        if (element.tagName() != m_elementName)
            continue;
        auto *record = new AddDataRecord;
        // Only the exact text "1" marks a web address; "true", "01" or a missing attribute gives
        // false. A missing or non-numeric Id or AddType reads as 0, e.g. "12a" gives 0.
        record->isUrl = element.attribute(m_isUrl) == QLatin1String("1");
        record->id = element.attribute(m_id).toInt(nullptr, 10);
        record->urlPath = element.attribute(m_urlPath);
        record->iconPath = element.attribute(m_iconPath);
        record->name = element.attribute(m_name);
        record->loadPath = element.attribute(m_loadPath);
        record->type = element.attribute(m_type).toInt(nullptr, 10);
        // Nothing here deletes the records; they are left to whoever holds the list.
        list->append(record);
    }
}

int ReadAndWriteAddDataXML::writeAddData(const QString &fileName, const QList<AddDataRecord *> &list)
{
    if (fileName.isEmpty()) {
        m_lastError = QString::fromLatin1(kEmptyName);
        return -1;
    }
    QDomDocument doc;
    if (!list.isEmpty())
        buildDocument(doc, list);
    // The old list stays whole until the new one is: never removed first.
    QString reason;
    // The output is indented by four spaces. An open failure keeps a fixed message, while a write
    // failure falls through to the message that carries the writer's reason.
    switch (WholeFileWriter::write(fileName, doc.toByteArray(4), &reason)) {
    case WholeFileWriter::Written:
        return 0;
    case WholeFileWriter::OpenFailed:
        m_lastError = QString::fromLatin1(kOpenError);
        return -1;
    case WholeFileWriter::WriteFailed:
        break;
    }
    m_lastError = QStringLiteral("write xml file error: %1").arg(reason);
    return -1;
}

void ReadAndWriteAddDataXML::buildDocument(QDomDocument &doc, const QList<AddDataRecord *> &list) const
{
    doc.appendChild(
        doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = doc.createElement(QString::fromLatin1(kRootName));
    doc.appendChild(root);
    for (const AddDataRecord *record : list) {
        QDomElement element = doc.createElement(m_elementName);
        // The values written are the ones parseAddData accepts: "1" or "0" and decimal numbers. So
        // a written file reads back to equal records.
        element.setAttribute(m_isUrl, record->isUrl ? QStringLiteral("1") : QStringLiteral("0"));
        element.setAttribute(m_id, QString::number(record->id));
        element.setAttribute(m_urlPath, record->urlPath);
        element.setAttribute(m_iconPath, record->iconPath);
        element.setAttribute(m_name, record->name);
        element.setAttribute(m_loadPath, record->loadPath);
        element.setAttribute(m_type, QString::number(record->type));
        root.appendChild(element);
    }
}

void ReadAndWriteAddDataXML::appendTextElement(QDomDocument &doc, QDomElement &parent, const QString &tag,
                                               const QString &text) const
{
    QDomElement element = doc.createElement(tag);
    element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
}
