#ifndef WELCOMEWIDGET_H
#define WELCOMEWIDGET_H

#include <QString>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

namespace Ui
{
class WelcomeWidget;
}

// The start-up loader. It has the form of a loading window but the main window
// keeps it hidden: it reads the installation texts, opens the subject's question
// bank and fills the shared subject fields, and later sends the one
// install-statistics report of the run. When that report is answered or has
// failed it asks its owner, the main window, to delete it. Its form, with its
// pictures, is made only if it is ever shown.
class WelcomeWidget : public QWidget
{
    Q_OBJECT
public:
    // Results of openQuestionBank: the bank is open, or another program holds it.
    static const int kBankOpened = 2;
    static const int kBankBusy = -2;

    explicit WelcomeWidget(QWidget *parent = nullptr);
    ~WelcomeWidget() override;

    // Opens dataDir/MedicalDB.db: kBankOpened, kBankBusy, or -1 with the reason in
    // SqliteClass::lastError(). A bank file with content that does not open is copied aside
    // (once per content), so that no later installation into the same folder can destroy the
    // learner's records; a bank that another program holds is whole and stays as it is.
    int openQuestionBank(const QString &dataDir);
    // After kBankBusy: the open alone again, the installation texts being read already.
    int openHeldBankAgain(const QString &dataDir);
    // After a failed openQuestionBank: the reason, and where the copy of the file was kept.
    QString failureMessage() const;
    // Sends the report once the bank is open; without an open bank there is nothing
    // to report and the window asks to be deleted at once.
    void sendInstallStats();

    static int setFileNormal(const QString &path);
    // Lower-case hexadecimal MD5 of the text's Latin-1 bytes.
    static QString getMd5Key(const QString &text);

signals:
    void sendDeleteWelcomeWidget();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void receiveReplyFinished();
    void on_pushButton_exit_clicked();

private:
    void setUpForm();
    // The subject's logo and name, once the bank is open.
    void showSubject();

    // The path of the copy of the bank's bytes, made now or by an earlier start; empty on failure.
    static QString setAsideUnopenedBank(const QString &bankPath);

    Ui::WelcomeWidget *ui;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QString installId;
    int useType = 0;
    bool m_bankOpen = false;
    bool m_formReady = false;
    QString m_contactText;
    QString m_setAsidePath;
};

#endif // WELCOMEWIDGET_H
