/*
 * Reads and writes the playlist as XML. A root element holds one TopLevelItem per folder, with
 * DirName and DirPath attributes. Each TopLevelItem contains Filename elements whose text is the
 * file name and whose PlayTime defaults to 0. readXml checks the file with CheckedXmlBytes before
 * DOM parsing and appends heap objects to the caller's list. writeXml builds the same shape,
 * checks the bytes the same way and hands them to WholeFileWriter; every failure returns -1 and
 * keeps its text in m_lastError.
 */
#include "ReadAndWriteXml.h"

#include <QDomDocument>
#include <QFile>

#include "core/CheckedXmlBytes.h"
#include "core/WholeFileWriter.h"

namespace
{
QString parseErrorText()
{
    // Takes the line as %1, the column as %2 and the message as %3; the byte check and the DOM
    // parse both use it, so their errors read alike.
    return ReadAndWriteXml::tr("Parse error at line %1, column %2: %3");
}
} // namespace

ReadAndWriteXml::ReadAndWriteXml(QObject *parent)
    : QObject(parent)
    , m_rootTag(QStringLiteral("root"))
    , m_dirTag(QStringLiteral("TopLevelItem"))
    , m_dirNameAttribute(QStringLiteral("DirName"))
    , m_dirPathAttribute(QStringLiteral("DirPath"))
    , m_fileTag(QStringLiteral("Filename"))
    , m_playTimeAttribute(QStringLiteral("PlayTime"))
{
}

// Lets each error path record its text and return -1 in one statement.
int ReadAndWriteXml::fail(const QString &text)
{
    m_lastError = text;
    return -1;
}

int ReadAndWriteXml::readXml(const QString &fileName, QList<DirAndFiles *> *list)
{
    if (fileName.isEmpty())
        return fail(QStringLiteral("xml file name is empty"));
    QFile file(fileName);
    if (!file.exists())
        return fail(QStringLiteral("Not a root file"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("open xml file error"));
    const QString parseError = parseErrorText();
    // The bytes are read and checked against kMaxFileBytes first, so a file the check faults is
    // refused with that fault before any DOM is built.
    const CheckedXmlBytes checked(file, kMaxFileBytes);
    const QString fault = checked.fault(parseError);
    if (!fault.isEmpty())
        return fail(fault);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // Namespace processing is off; on failure the parser's line, column and message fill the
    // shared error text.
    if (!document.setContent(checked.text(), false, &message, &line, &column))
        return fail(parseError.arg(line).arg(column).arg(message));
    const QDomElement root = document.documentElement();
    if (root.tagName() != m_rootTag)
        return fail(QStringLiteral("Not a root file"));
    // The caller's list is appended to, not cleared, and the caller owns the new DirAndFiles and
    // FileAndPlayTime objects.
    parseXml(root, list);
    return 0;
}

void ReadAndWriteXml::parseXml(const QDomElement &root, QList<DirAndFiles *> *list) const
{
    // Only direct children with the expected tags are read. Other elements are skipped, and a
    // missing attribute gives an empty name or path.
    for (QDomElement dirElement = root.firstChildElement(m_dirTag); !dirElement.isNull();
         dirElement = dirElement.nextSiblingElement(m_dirTag)) {
        auto *dir = new DirAndFiles;
        dir->dirName = dirElement.attribute(m_dirNameAttribute);
        dir->dirPath = dirElement.attribute(m_dirPathAttribute);
        for (QDomElement fileElement = dirElement.firstChildElement(m_fileTag); !fileElement.isNull();
             fileElement = fileElement.nextSiblingElement(m_fileTag)) {
            auto *file = new FileAndPlayTime;
            file->fileName = fileElement.text();
            file->playTime = fileElement.attribute(m_playTimeAttribute);
            // An absent or empty PlayTime reads as "0", matching what createXml writes.
            if (file->playTime.isEmpty())
                file->playTime = QStringLiteral("0");
            dir->files.append(file);
        }
        list->append(dir);
    }
}

int ReadAndWriteXml::writeXml(const QString &fileName, QList<DirAndFiles *> *list)
{
    if (fileName.isEmpty())
        return fail(QStringLiteral("xml file name is empty"));
    QDomDocument document;
    // An empty list leaves the document empty, so empty bytes are written and the XML check below
    // is skipped.
    if (!list->isEmpty())
        createXml(document, *list);
    const QByteArray bytes = document.toByteArray(4);
    // A name with a character XML does not allow, or a list past the size cap, would be stored as a
    // file the next start refuses whole: the playlist stored before is kept instead.
    if (!list->isEmpty()) {
        const QString fault = CheckedXmlBytes(bytes, kMaxFileBytes).fault(parseErrorText());
        if (!fault.isEmpty())
            return fail(QStringLiteral("write xml file error: %1").arg(fault));
    }
    // A failed save never loses the playlist that was stored.
    QString reason;
    // WholeFileWriter reports three outcomes; the reason it fills is used only in the WriteFailed
    // text.
    switch (WholeFileWriter::write(fileName, bytes, &reason)) {
    case WholeFileWriter::Written:
        return 0;
    case WholeFileWriter::OpenFailed:
        return fail(QStringLiteral("open xml file error"));
    case WholeFileWriter::WriteFailed:
        break;
    }
    return fail(QStringLiteral("write xml file error: %1").arg(reason));
}

void ReadAndWriteXml::createXml(QDomDocument &document, const QList<DirAndFiles *> &list) const
{
    // The declaration is appended first so it heads the document, and it names UTF-8, the encoding
    // toByteArray writes.
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = document.createElement(m_rootTag);
    document.appendChild(root);
    for (const DirAndFiles *dir : list) {
        QDomElement dirElement = document.createElement(m_dirTag);
        dirElement.setAttribute(m_dirNameAttribute, dir->dirName);
        dirElement.setAttribute(m_dirPathAttribute, dir->dirPath);
        for (const FileAndPlayTime *file : dir->files) {
            QDomElement fileElement = document.createElement(m_fileTag);
            fileElement.setAttribute(m_playTimeAttribute,
                                     file->playTime.isEmpty() ? QStringLiteral("0") : file->playTime);
            fileElement.appendChild(document.createTextNode(file->fileName));
            dirElement.appendChild(fileElement);
        }
        root.appendChild(dirElement);
    }
}
