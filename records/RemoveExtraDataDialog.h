#ifndef REMOVEEXTRADATADIALOG_H
#define REMOVEEXTRADATADIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui
{
class RemoveExtraDataDialog;
}

// The one-off clean-up of orphan rows in the question bank: stray categories, groups
// without a category, then the options and questions without a group, each step
// advancing the bar. Deletes itself when closed. GUI thread only.
class RemoveExtraDataDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RemoveExtraDataDialog(QWidget *parent = nullptr);
    ~RemoveExtraDataDialog() override;

    // Runs the four steps on the calling thread, repainting the bar after each; 0 when all
    // succeeded, -1 at the first that failed (what the earlier steps deleted stays deleted).
    int startRemove();

private:
    void showProgress(int value);

    const QScopedPointer<Ui::RemoveExtraDataDialog> ui;
};

#endif // REMOVEEXTRADATADIALOG_H
