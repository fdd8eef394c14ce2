#ifndef VIDEOLESSONDATA_H
#define VIDEOLESSONDATA_H

#include <QString>

// One lesson of the lesson list, copied from the catalogue by the list page and
// owned by the lesson row that shows it.
struct VideoLessonData
{
    // Address of the lesson file on the lesson server.
    QString url;
    // The lesson's name as it arrives; the row turns it into the lesson's own
    // folder under the data folder ("" when the name is unusable as a folder).
    QString folder;
    // The lesson's name followed by ".mp4": the row's caption and the file played.
    QString title;
    int categoryRow = 0;
    // Key of the lesson's row in vCateList.
    int cateListId = 0;
    // The lesson state stored last time: 0 not downloaded, 1 partly, 2 downloaded, 3 played.
    int choose = 0;
    // States 1 and 2: the file's full size and the bytes on disk; state 3: the
    // lesson's length and the position last reached, in whole seconds.
    qint64 videoSize = 0;
    qint64 playbackProgress = 0;
};

#endif // VIDEOLESSONDATA_H
