#ifndef ADDDATARECORD_H
#define ADDDATARECORD_H

#include <QString>

// One tile of the more-functions page, built in or read from the learner's
// shortcut list (MoreData.xml). A tile owns the record it shows; records read
// from the file belong to the list that received them.
struct AddDataRecord
{
    bool isUrl = false;
    int id = 0;
    // 0 for the built-in items, the only ones the page acts on.
    int type = 0;
    QString urlPath;
    QString iconPath;
    QString name;
    QString loadPath;
};

#endif // ADDDATARECORD_H
