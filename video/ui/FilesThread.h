#ifndef FILESTHREAD_H
#define FILESTHREAD_H

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

// Walks a folder and its sub-folders on a thread of its own and reports each
// media file with a number that runs on through the whole walk, depth first:
// what lies in a folder's sub-folders comes before the folder's own files.
//
// The owner (who made it, without parent) sets the task while the thread is
// not running, starts it, and waits for it after sendThread before the next
// task. requestInterruption() ends a walk at its next entry; sendThread still
// comes.
class FilesThread : public QThread
{
    Q_OBJECT
public:
    enum Mode { ScanFolder = 2 };

    explicit FilesThread(QObject *parent = nullptr);

    // Only mode 2 scans; any other mode only reports the end with 0.
    void setTask(int mode, const QString &path, int startIndex);
    // The name patterns of the media files, matched without regard to case.
    static QStringList mediaFilters();

signals:
    void sendFindFiles(QFileInfo info, int index);
    // 0, or -1 with its text when the start folder does not exist.
    void sendThread(int result, QString error);

protected:
    void run() override;

private:
    int findFiles(const QString &path);

    int m_mode = 0;
    QString m_path;
    int m_nextIndex = 0;
    QString m_error;
};

#endif // FILESTHREAD_H
