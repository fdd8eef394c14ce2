#ifndef READANDWRITEXML_H
#define READANDWRITEXML_H

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

class QDomDocument;
class QDomElement;

// One file of a playlist folder: its path relative to the folder (the name
// alone for a file directly in it) and a play position as decimal text.
struct FileAndPlayTime
{
    QString fileName;
    QString playTime;
};

// One playlist folder with its files in order. A record owns its file
// records; whoever holds the list owns the folder records.
struct DirAndFiles
{
    DirAndFiles() = default;
    DirAndFiles(const DirAndFiles &) = delete;
    DirAndFiles &operator=(const DirAndFiles &) = delete;
    ~DirAndFiles() { qDeleteAll(files); }

    QString dirName;
    QString dirPath;
    QList<FileAndPlayTime *> files;
};
Q_DECLARE_METATYPE(DirAndFiles *)

// Reads and writes the playlist file ("config.xml"): a "root" element with
// one "TopLevelItem" per folder and one "Filename" per file. Both calls give
// 0 or -1 with lastError() set; a failed read adds nothing to the list, a
// failed write leaves the file that was there. A file with a DOCTYPE is refused
// as a parse error (so no entity is ever expanded or fetched), and so is one
// larger than kMaxFileBytes. GUI thread only.
class ReadAndWriteXml : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    explicit ReadAndWriteXml(QObject *parent = nullptr);

    // Appends the file's folders to `list`.
    int readXml(const QString &fileName, QList<DirAndFiles *> *list);
    // Replaces the file with the list in one step; an empty list gives an empty file.
    int writeXml(const QString &fileName, QList<DirAndFiles *> *list);
    // The text of the last failure; a success leaves it as it was.
    QString lastError() const { return m_lastError; }

private:
    void createXml(QDomDocument &document, const QList<DirAndFiles *> &list) const;
    void parseXml(const QDomElement &root, QList<DirAndFiles *> *list) const;
    int fail(const QString &text);

    const QString m_rootTag;
    const QString m_dirTag;
    const QString m_dirNameAttribute;
    const QString m_dirPathAttribute;
    const QString m_fileTag;
    const QString m_playTimeAttribute;
    QString m_lastError;
};

#endif // READANDWRITEXML_H
