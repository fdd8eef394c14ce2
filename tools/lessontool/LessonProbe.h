#ifndef LESSONPROBE_H
#define LESSONPROBE_H

#include <QString>
#include <QStringList>

// Plays the start of a file through the lesson engine, with the dummy video
// driver in a 640x480 area and the disk audio driver at real-time pace, and
// describes what came out, one "name: value" line each:
//   duration: <seconds> <text>, show-mode: <n>, and with video
//   picture: <w>x<h> <md5 of its planes>, rect: <x>,<y>,<w>,<h> and
//   centre: <r>,<g>,<b> of the surface after drawing it; then
//   audio-rms: <rms of the first second of sound>. A file the engine finds
//   unreadable (nothing in it decodes) ends the lines with "unreadable"
//   instead.
// False with a message when the engine could not play the file.
bool probeLesson(const QString &file, bool scrambled, QStringList *lines, QString *error);

#endif // LESSONPROBE_H
