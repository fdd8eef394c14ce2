#ifndef READANDWRITEADDDATAXML_H
#define READANDWRITEADDDATAXML_H

#include "home/AddDataRecord.h"

#include <QList>
#include <QObject>
#include <QString>

class QDomDocument;
class QDomElement;

// Reads and writes the learner's shortcut list: a document element "root" holding
// one attribute-only "AddData" element per shortcut. Records are only carried:
// nothing here opens or runs what they name.
//
// A file with a DOCTYPE is refused as a parse error (so no entity is ever expanded
// or fetched), and so is one larger than kMaxFileBytes. Writing goes through a
// temporary file that replaces the old one only when complete. GUI thread only.
class ReadAndWriteAddDataXML : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    explicit ReadAndWriteAddDataXML(QObject *parent = nullptr);

    // 0 after appending one new record per "AddData" child of the root (the list is not
    // cleared first); -1 with the reason in getLastError and the list unchanged.
    int readAddData(const QString &fileName, QList<AddDataRecord *> *list);
    // 0 when the whole file was written; -1 with the reason in getLastError, the old
    // file then untouched. The records stay the caller's.
    int writeAddData(const QString &fileName, const QList<AddDataRecord *> &list);
    // The last failure; a success never clears it.
    QString getLastError() const { return m_lastError; }

    void setFilePath(const QString &path) { m_filePath = path; }
    QString getFilePath() const { return m_filePath; }

    // Fills an empty document with the declaration, the root and one element per record.
    void buildDocument(QDomDocument &doc, const QList<AddDataRecord *> &list) const;
    // Appends a record for every "AddData" child of the root, in document order.
    void parseAddData(const QDomElement &root, QList<AddDataRecord *> *list) const;
    void appendTextElement(QDomDocument &doc, QDomElement &parent, const QString &tag, const QString &text) const;

private:
    QString m_lastError;
    QString m_filePath;
    const QString m_elementName;
    const QString m_isUrl;
    const QString m_id;
    const QString m_urlPath;
    const QString m_iconPath;
    const QString m_name;
    const QString m_loadPath;
    const QString m_type;
};

#endif // READANDWRITEADDDATAXML_H
