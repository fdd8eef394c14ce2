// What reading the playlist file ("config.xml") costs: playlists of 300, 3,000 and 30,000
// lessons (thirty to a folder) read by the playlist reader, and a 48 KB file whose entities
// would expand to 16 MB of text, which must be refused before anything grows, and files of 64 KB
// to 4 MiB whose root carries all their bytes as attributes or whose elements nest all the way
// down, which must be refused in time that grows with the file, not faster.
// Prints the median time of each and the ratio of the largest playlist to the smallest.
//
//     playlistbench [--rounds N]      the median of N rounds, default 5

#include "bench/Median.h"
#include "video/ui/ReadAndWriteXml.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{
const int kLessonsPerFolder = 30;

QByteArray playlist(int lessons)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>";
    for (int i = 0; i < lessons; ++i) {
        if (i % kLessonsPerFolder == 0)
            xml += QStringLiteral("%1<TopLevelItem DirName=\"第%2课\" DirPath=\"/home/学员/课程/第%2课\">")
                       .arg(i ? "</TopLevelItem>" : "")
                       .arg(i / kLessonsPerFolder)
                       .toUtf8();
        xml += QStringLiteral("<Filename PlayTime=\"%1\">讲解%2.mp4</Filename>").arg(i * 7).arg(i).toUtf8();
    }
    return xml + (lessons ? "</TopLevelItem></root>" : "</root>");
}

// About 48 KB: three levels of ten make "&c;" a thousand letters, and the one lesson name
// refers to it sixteen thousand times, so a reader that expands entities builds 16 MB of text.
QByteArray nestedEntities()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n"
                     "<root><TopLevelItem DirName=\"a\" DirPath=\"/v\"><Filename PlayTime=\"0\">";
    return xml + QByteArray("&c;").repeated(16000) + "</Filename></TopLevelItem></root>";
}

// Milliseconds to read the file, the median of `rounds`; `result` is the reader's answer.
double timedRead(const QString &path, int rounds, int *result, int *folders)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        ReadAndWriteXml reader;
        QList<DirAndFiles *> list;
        QElapsedTimer timer;
        timer.start();
        *result = reader.readXml(path, &list);
        times << timer.nsecsElapsed() / 1e6;
        *folders = list.size();
        qDeleteAll(list);
    }
    return median(times);
}

// A file of about `bytes` bytes: a root with that many bytes of attributes, or that deep a nesting.
QByteArray hostile(bool attributes, int bytes)
{
    if (!attributes)
        return "<root>" + QByteArray("<a>").repeated(bytes / 7) + QByteArray("</a>").repeated(bytes / 7) + "</root>";
    QByteArray xml = "<root";
    for (int i = 0; xml.size() < bytes; ++i)
        xml += " a" + QByteArray::number(i) + "=\"\"";
    return xml + "/>";
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--rounds"))
        rounds = arguments.at(1).toInt();
    if (rounds < 1 || (!arguments.isEmpty() && arguments.size() != 2)) {
        std::fprintf(stderr, "usage: playlistbench [--rounds N]\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    const QString path = QStringLiteral("config.xml");

    std::printf("lessons  file KB  read ms\n");
    QList<double> times;
    for (int lessons : {300, 3000, 30000}) {
        const QByteArray bytes = playlist(lessons);
        int result = 0;
        int folders = 0;
        if (!write(path, bytes))
            return 1;
        const double ms = timedRead(path, rounds, &result, &folders);
        if (result != 0 || folders != (lessons + kLessonsPerFolder - 1) / kLessonsPerFolder) {
            std::fprintf(stderr, "playlistbench: the playlist of %d lessons was not read whole\n", lessons);
            return 1;
        }
        std::printf("%7d  %7.0f  %7.1f\n", lessons, bytes.size() / 1024.0, ms);
        times << ms;
    }
    std::printf("ratio 30000 / 300 lessons: %.1f\n", times.last() / std::max(0.001, times.first()));

    const QByteArray entities = nestedEntities();
    int result = 0;
    int folders = 0;
    if (!write(path, entities))
        return 1;
    const double ms = timedRead(path, 1, &result, &folders);
    std::printf("nested entities (%d bytes): %s in %.1f ms\n", int(entities.size()), result == 0 ? "read" : "refused",
                ms);

    std::printf("hostile file        KB  result   check ms\n");
    for (const bool attributes : {true, false}) {
        for (const int kilobytes : {64, 256, 1024, 4095}) {
            const QByteArray bytes = hostile(attributes, kilobytes * 1024);
            if (!write(path, bytes))
                return 1;
            const double hostileMs = timedRead(path, 1, &result, &folders);
            std::printf("%-16s %5d  %-7s %9.1f\n", attributes ? "root attributes" : "deep nesting", kilobytes,
                        result == 0 ? "read" : "refused", hostileMs);
            std::fflush(stdout);
        }
    }
    return 0;
}
