// What reading the playlist file ("config.xml") costs: playlists of 300, 3,000 and 30,000
// lessons (thirty to a folder) read by the playlist reader, and a 48 KB file whose entities
// would expand to 16 MB of text, which must be refused before anything grows, and files of 64 KB
// to 4 MiB that must be refused in time that grows with the file, not faster: a root that carries
// all their bytes as attributes, elements that nest all the way down, and the same (or entities,
// or a character XML does not allow) hidden behind an encoding the file names for itself.
// Prints the median time of each and the ratio of the largest playlist to the smallest.
//
//     playlistbench [--rounds N]      the median of N rounds, default 5

#include "bench/Median.h"
#include "tests/support/GeneratedXml.h"
#include "video/ui/ReadAndWriteXml.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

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

// About 48 KB: "&c;" is a thousand letters, and the one lesson name refers to it sixteen
// thousand times, so a reader that expands entities builds 16 MB of text.
QByteArray nestedEntities()
{
    return "<?xml version=\"1.0\"?>\n" + GeneratedXml::entityDoctype() +
           "\n<root><TopLevelItem DirName=\"a\" DirPath=\"/v\"><Filename PlayTime=\"0\">" +
           QByteArray("&c;").repeated(16000) + "</Filename></TopLevelItem></root>";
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

// " a0=\"\" a1=\"\" ..." of about bytes bytes.
QByteArray manyAttributes(int bytes)
{
    QByteArray text;
    for (int i = 0; text.size() < bytes; ++i)
        text += " a" + QByteArray::number(i) + "=\"\"";
    return text;
}

// One lesson inside a folder, its name the given bytes.
QByteArray oneLesson(const QByteArray &name)
{
    return "<root><TopLevelItem DirName=\"a\" DirPath=\"/v\"><Filename PlayTime=\"0\">" + name +
           "</Filename></TopLevelItem></root>";
}

// The hostile files, each of about `bytes` bytes. Spelled in UTF-7, a character of markup takes
// 8/3 bytes.
struct HostileFile
{
    const char *name;
    QByteArray (*make)(int bytes);
};

const HostileFile kHostileFiles[] = {
    {"root attributes", [](int bytes) { return "<root" + manyAttributes(bytes) + "/>"; }},
    {"deep nesting", [](int bytes) { return "<root>" + GeneratedXml::nested("a", bytes / 7) + "</root>"; }},
    {"UTF-7 nesting",
     [](int bytes) {
         return GeneratedXml::kUtf7Instruction + QByteArray("<root>") +
                GeneratedXml::utf7Hidden(GeneratedXml::nested("a", bytes * 3 / 8 / 7)) + "</root>";
     }},
    {"UTF-16 nesting",
     [](int bytes) {
         return GeneratedXml::behindLongUtf16Declaration("<root>" + GeneratedXml::nested("a", bytes / 7) + "</root>");
     }},
    {"UTF-7 entities",
     [](int bytes) {
         const QByteArray reference = GeneratedXml::utf7Hidden("&c;");
         return GeneratedXml::kUtf7Instruction + GeneratedXml::utf7HiddenDoctype(GeneratedXml::entityDoctype()) +
                oneLesson(reference.repeated(bytes / reference.size()));
     }},
    {"UTF-7 attributes",
     [](int bytes) {
         return GeneratedXml::kUtf7Instruction + QByteArray("<root x=\"") +
                GeneratedXml::utf7Hidden("\"" + manyAttributes(bytes * 3 / 8) + " y=\"") + "\"/>";
     }},
    {"IBM037 attributes",
     [](int bytes) {
         return "<?xml version=\"1.0\" encoding=\"IBM037\"?>" +
                QTextCodec::codecForName("IBM037")->fromUnicode(
                    QString::fromLatin1("<root" + manyAttributes(bytes) + "/>"));
     }},
    {"UTF-7 &#xFFFF;",
     [](int bytes) {
         return GeneratedXml::kUtf7Instruction +
                oneLesson(QByteArray(bytes, 'a') + GeneratedXml::utf7Hidden("&#xFFFF;"));
     }},
};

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

    std::printf("hostile file          KB  result   read ms  us per KB\n");
    for (const HostileFile &hostile : kHostileFiles) {
        for (const int kilobytes : {64, 256, 1024, 4000}) {
            const QByteArray bytes = hostile.make(kilobytes * 1024);
            if (!write(path, bytes))
                return 1;
            const double hostileMs = timedRead(path, rounds, &result, &folders);
            std::printf("%-18s %6.0f  %-7s %9.1f %10.2f\n", hostile.name, bytes.size() / 1024.0,
                        result == 0 ? "read" : "refused", hostileMs, hostileMs * 1000 / (bytes.size() / 1024.0));
            std::fflush(stdout);
        }
    }
    return 0;
}
