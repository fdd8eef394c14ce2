#ifndef FRAMEDIGEST_H
#define FRAMEDIGEST_H

#include <QString>
#include <QStringList>

// Decodes the first video stream of a file and gives one MD5 (32 hex digits)
// per picture, taken over its planes packed without padding: the value that
// ffmpeg's framemd5 prints last on each line. With `restore` every packet is
// restored with the amount before it is decoded, as the lesson player does.
// False with a message naming the file when it has no decodable video.
bool frameDigests(const QString &file, bool restore, quint8 amount, QStringList *digests, QString *error);

// One line per packet of the first video and the first audio stream, in file order:
// "video <md5>" or "audio <md5>", the MD5 of the packet's payload as the demuxer gives it
// (restored first with `restore`, as the lesson player restores it before decoding).
// False with a message naming the file when it is no media file.
bool packetDigests(const QString &file, bool restore, quint8 amount, QStringList *digests, QString *error);

// One line: the MD5 of every sample decoded from the first audio stream, in order, planes as the
// decoder gives them (restored first with `restore`). Two files whose lines agree sound alike to
// the last bit. False with a message naming the file when it has no decodable sound.
bool soundDigest(const QString &file, bool restore, quint8 amount, QStringList *digests, QString *error);

#endif // FRAMEDIGEST_H
