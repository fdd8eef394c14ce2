// Works the feedback dialog as a learner would, in the pink skin, on the subject in the
// given program folder. Online (the web service of Config.ini answering): a feedback
// message is accepted and the dialog closes; a question-error report is refused and the
// service's text shows as typed. Offline (the service stopped, third argument
// "offline"): a feedback message is kept in the outbox and reported as submitted.
// Each step is saved as a picture, on a real X display the whole screen with the
// message box; the walk fails when a step does not show or store what it must.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextEdit>
#include <QtTest>

#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "online/ui/FeedBaceDialog.h"
#include "tools/walkcommon/WalkLog.h"

namespace
{
const char kPink[] = "255,127,167,255";
const int kQuestion = 103;

class Walk : private WalkLog
{
public:
    Walk(const QString &outputFolder, bool offline)
        : WalkLog(QStringLiteral("feedbackharness"), outputFolder)
        , m_offline(offline)
    {
    }

    int run();

private:
    FeedBaceDialog *open(int kind, const QString &picture);
    // Types the message and the telephone number and presses "提交".
    void submit(FeedBaceDialog *dialog, const QString &text);
    // Waits for the message box to show the text, saves it, dismisses it and checks
    // whether the dialog closed.
    bool expectNotice(QPointer<FeedBaceDialog> dialog, const QString &text, bool closes, const QString &picture);
    static MyMessageBox *shownBox();
    static int outboxRows(const QString &type);

    bool m_offline;
};

MyMessageBox *Walk::shownBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

int Walk::outboxRows(const QString &type)
{
    QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    query.prepare(QStringLiteral("select count(*) from tQueLog where type = ?"));
    query.addBindValue(type);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

FeedBaceDialog *Walk::open(int kind, const QString &picture)
{
    say(QStringLiteral("open the dialog of kind %1").arg(kind));
    auto *dialog = new FeedBaceDialog;
    dialog->setSkinColor(QString::fromLatin1(kPink));
    dialog->setFeedbackType(kind);
    if (kind == FeedBaceDialog::QuestionError) {
        QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
        const QString text =
            query.exec(QStringLiteral("select queText from tQue where queId = %1").arg(kQuestion)) && query.next()
                ? query.value(0).toString()
                : QString();
        dialog->setQuestionInfo(0, kQuestion, text);
    }
    dialog->move(360, 200);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        say(QStringLiteral("the dialog was not exposed"));
    save(dialog, picture);
    return dialog;
}

void Walk::submit(FeedBaceDialog *dialog, const QString &text)
{
    auto *edit = dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    edit->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
    auto *phone = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_userphonenumber"));
    phone->clear();
    QTest::keyClicks(phone, QStringLiteral("13912345678"));
    say(QStringLiteral("submit \"%1\"").arg(text));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_submit")), Qt::LeftButton);
}

bool Walk::expectNotice(QPointer<FeedBaceDialog> dialog, const QString &text, bool closes, const QString &picture)
{
    if (!waitFor([] { return shownBox() != nullptr; }))
        return fail(QStringLiteral("no message box after submitting"));
    MyMessageBox *box = shownBox();
    const QString shown = box->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    save(box, picture);
    saveScreen(QStringLiteral("screen-") + picture);
    if (shown != text)
        return fail(QStringLiteral("the message box shows \"%1\" instead of \"%2\"").arg(shown, text));
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    if (closes && !waitFor([&dialog] { return dialog.isNull(); }))
        return fail(QStringLiteral("the dialog stayed open after \"%1\"").arg(text));
    if (!closes) {
        QTest::qWait(200);
        if (!dialog || !dialog->isVisible())
            return fail(QStringLiteral("the dialog closed after \"%1\"").arg(text));
        save(dialog, QStringLiteral("after-") + picture);
        delete dialog;
    }
    return true;
}

int Walk::run()
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(subjectFolder(), SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened) {
        fail(QStringLiteral("cannot open the subject in %1: %2").arg(subjectFolder(), sqlite->lastError()));
        return 1;
    }
    const QString submitted = QStringLiteral("提交成功");
    if (m_offline) {
        const int before = outboxRows(QStringLiteral("002"));
        QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::Feedback, QStringLiteral("offline-feedback.png"));
        submit(dialog, QStringLiteral("离线时写的反馈"));
        if (!expectNotice(dialog, submitted, true, QStringLiteral("offline-submitted.png")))
            return 1;
        if (outboxRows(QStringLiteral("002")) != before + 1) {
            fail(QStringLiteral("the offline feedback is not in the outbox"));
            return 1;
        }
        say(QStringLiteral("the offline feedback waits in the outbox"));
        return 0;
    }
    QPointer<FeedBaceDialog> feedback = open(FeedBaceDialog::Feedback, QStringLiteral("feedback.png"));
    submit(feedback, QStringLiteral("界面很好用,希望增加夜间模式"));
    if (!expectNotice(feedback, submitted, true, QStringLiteral("feedback-submitted.png")))
        return 1;
    QPointer<FeedBaceDialog> report = open(FeedBaceDialog::QuestionError, QStringLiteral("error-report.png"));
    submit(report, QStringLiteral("答案应为B"));
    if (!expectNotice(report, QStringLiteral("<b>该题的纠错已收到</b>,请勿重复提交"), false,
                      QStringLiteral("error-report-refused.png")))
        return 1;
    if (outboxRows(QStringLiteral("002")) != 0 || outboxRows(QStringLiteral("003")) != 0) {
        fail(QStringLiteral("a report the service answered was put in the outbox"));
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool offline = argc == 4 && QString::fromLocal8Bit(argv[3]) == QLatin1String("offline");
    const QString outputFolder = WalkLog::prepareWalk("feedbackharness", offline ? 3 : argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    Walk walk(outputFolder, offline);
    return walk.run();
}
