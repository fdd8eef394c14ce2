#ifndef SELECTSUBJECTCELL_H
#define SELECTSUBJECTCELL_H

#include <QList>
#include <QString>
#include <QWidget>

class ChoiceDialog;

namespace Ui
{
class SelectSubjectCell;
}

// One subject row of the subject catalogue: the name, a main button that follows the
// subject's local state (download it, study it, or show that it is the current one)
// and a delete button for an installed subject. It reports the learner's choice to the
// catalogue by signal and asks for the delete confirmation itself; it owns that dialog.
// A name too long for the row is cut with "…" and shown whole as its tooltip; the row asks
// for room for a few characters of it, so that a narrow catalogue still says whose it is.
class SelectSubjectCell : public QWidget
{
    Q_OBJECT
public:
    enum LocalState { NotInstalled = 0, Installed = 1, Current = 2 };

    explicit SelectSubjectCell(QWidget *parent = nullptr);
    ~SelectSubjectCell() override;

    // An empty colour leaves the form's own button style.
    void setSkinColor(const QString &color);
    // A state outside 0 to 2 changes neither button.
    void setCellData(int cellid, const QString &folder, const QString &name, const QString &link, int LocalStatus);
    void setSubjectText(const QString &text);
    void setButtonText(const QString &text);
    // Shows the row as not installed.
    void resetToDownload();
    // The buttons shown that Tab reaches, in the order it does.
    QList<QWidget *> tabStops() const;

    int cellId() const { return cellid; }
    int localStatus() const { return LocalStatus; }
    QString subjectName() const { return m_name; }
    void setSubjectName(const QString &name) { m_name = name; }
    QString subjectFolder() const { return m_folder; }
    QString packageLink() const { return m_link; }

    // The catalogue's sub-group and group texts, for the label of a search row.
    QString areaName;
    QString groupName;

signals:
    void sendDeleteSubject(QString folder);
    // State 0: (cellid, 0, the package link); state 1: (cellid, 1, the subject folder).
    void sendLocalSubject(int cellid, int LocalStatus, QString str);

private slots:
    void on_pushButton_deletesubject_clicked();
    void receiveChoiceDialogDeleteSubjectOk();
    void on_pushButton_save_clicked();

private:
    Ui::SelectSubjectCell *ui;
    int cellid = 0;
    int LocalStatus = NotInstalled;
    QString m_folder;
    QString m_name;
    QString m_link;
    QString m_skinColor;
    ChoiceDialog *m_deleteDialog = nullptr;
};

#endif // SELECTSUBJECTCELL_H
