/*
 * Writes generated pictures, GIFs, translations and copied files under one resources root. It
 * records every relative path under a resource prefix so that writeQrc can list them afterwards.
 * Each save method goes through prepare, which creates the folder and records the path, and then
 * writes the file. Failures are collected with fail instead of stopping the run. GIF and
 * translation output come from the external convert and lconvert programs, run by runTool.
 */
#include "ResourceWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

namespace
{

bool runTool(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits at most two minutes, with stdout and stderr merged; success needs a normal exit with
    // code 0.
    const bool finished = process.waitForFinished(120000);
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

ResourceWriter::ResourceWriter(const QString &resourcesDir)
    : m_root(QDir(resourcesDir).absolutePath())
{
}

QString ResourceWriter::prepare(const QString &prefix, const QString &name)
{
    const QString relative = QStringLiteral("images/%1/%2").arg(prefix, name);
    const QString path = m_root + QLatin1Char('/') + relative;
    // The path is recorded even when the folder cannot be made, so the list reflects what was
    // asked for, not what was written.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QStringLiteral("cannot create the folder of %1").arg(path));
    m_files[QLatin1Char('/') + prefix].append(relative);
    return path;
}

void ResourceWriter::fail(const QString &message)
{
    m_errors.append(message);
}

void ResourceWriter::savePng(const QString &prefix, const QString &name, const QImage &image)
{
    const QString path = prepare(prefix, name);
    if (!image.save(path, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(path));
}

void ResourceWriter::saveJpg(const QString &prefix, const QString &name, const QImage &image)
{
    const QString path = prepare(prefix, name);
    // JPEG carries no alpha, so the image is flattened to RGB32 first; quality is 92.
    if (!image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 92))
        fail(QStringLiteral("cannot write %1").arg(path));
}

void ResourceWriter::saveGif(const QString &prefix, const QString &name, const QVector<QImage> &frames, int delayMs)
{
    const QString path = prepare(prefix, name);
    // Frame PNGs go into a temporary folder that is removed when scratch goes out of scope, after
    // convert has read them.
    QTemporaryDir scratch;
    QStringList arguments{QStringLiteral("-dispose"), QStringLiteral("background")};
    for (int i = 0; i < frames.size(); ++i) {
        const QString framePath = scratch.filePath(QStringLiteral("frame%1.png").arg(i));
        if (!frames.at(i).save(framePath, "PNG")) {
            fail(QStringLiteral("cannot write a frame of %1").arg(path));
            return;
        }
        // convert reads -delay in hundredths of a second, so 160 ms becomes 16. Each delay applies
        // to the frame path that follows it.
        arguments << QStringLiteral("-delay") << QString::number(delayMs / 10) << framePath;
    }
    arguments << QStringLiteral("-loop") << QStringLiteral("1") << path;
    QString output;
    if (!runTool(QStringLiteral("convert"), arguments, &output)) {
        fail(QStringLiteral("convert failed for %1: %2").arg(path, output));
        return;
    }
    QFile gif(path);
    // The finished file must not contain a NETSCAPE2.0 block, the GIF loop extension. If it does,
    // or the file cannot be reopened, an error is recorded.
    if (!gif.open(QIODevice::ReadOnly) || gif.readAll().contains("NETSCAPE2.0"))
        fail(QStringLiteral("%1 carries a loop block or cannot be read").arg(path));
}

void ResourceWriter::saveTranslation(const QString &prefix, const QString &name, const QStringList &catalogues)
{
    const QString path = prepare(prefix, name);
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    QStringList arguments{QStringLiteral("-o"), path};
    for (const QString &catalogue : catalogues)
        arguments << QStringLiteral("-i") << folder + QLatin1Char('/') + catalogue;
    QString output;
    if (!runTool(QStringLiteral("lconvert"), arguments, &output))
        fail(QStringLiteral("lconvert failed for %1: %2").arg(path, output));
}

void ResourceWriter::copyFile(const QString &source, const QString &relativePath)
{
    const QString path = m_root + QLatin1Char('/') + relativePath;
    // Copies are recorded under the root prefix "/" with their own relative path, not under
    // images.
    m_files[QStringLiteral("/")].append(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
    QFile::remove(path);
    if (!QFile::copy(source, path))
        fail(QStringLiteral("cannot copy %1 to %2").arg(source, path));
}

int ResourceWriter::fileCount() const
{
    int count = 0;
    // Counts the recorded paths, including any whose write failed.
    for (const QStringList &files : m_files)
        count += files.size();
    return count;
}

bool ResourceWriter::writeQrc(const QString &name) const
{
    QFile file(m_root + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeDTD(QStringLiteral("<!DOCTYPE RCC>"));
    xml.writeStartElement(QStringLiteral("RCC"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        xml.writeStartElement(QStringLiteral("qresource"));
        xml.writeAttribute(QStringLiteral("prefix"), it.key());
        QStringList files = it.value();
        // Paths are sorted within each prefix, so the listing does not depend on the order of the
        // save calls.
        files.sort();
        for (const QString &relative : files)
            xml.writeTextElement(QStringLiteral("file"), relative);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The return value reflects open and write errors on the file.
    return file.error() == QFileDevice::NoError;
}
