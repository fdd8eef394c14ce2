#ifndef RESOURCEWRITER_H
#define RESOURCEWRITER_H

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// Writes the generated files below the resources folder and remembers each one
// so that the resource file lists exactly what was made. A picture saved under
// prefix P and name N lands in images/P/N and is read back as ":/P/images/P/N".
class ResourceWriter
{
public:
    explicit ResourceWriter(const QString &resourcesDir);

    void savePng(const QString &prefix, const QString &name, const QImage &image);
    void saveJpg(const QString &prefix, const QString &name, const QImage &image);
    // Qt cannot write GIF, so the frames go through ImageMagick. "-loop 1"
    // keeps the NETSCAPE2.0 block out: the animations play once, then stop.
    void saveGif(const QString &prefix, const QString &name, const QVector<QImage> &frames, int delayMs);
    // Qt's own texts in Chinese, merged from the system catalogues into one
    // file that needs no companion catalogues next to it.
    void saveTranslation(const QString &prefix, const QString &name, const QStringList &catalogues);
    // A file taken as it is; it keeps its path below the resources folder.
    void copyFile(const QString &source, const QString &relativePath);

    bool writeQrc(const QString &name) const;
    QStringList errors() const { return m_errors; }
    int fileCount() const;

private:
    QString prepare(const QString &prefix, const QString &name);
    void fail(const QString &message);

    QString m_root;
    QMap<QString, QStringList> m_files; // qrc prefix -> paths relative to the root
    QStringList m_errors;
};

#endif // RESOURCEWRITER_H
