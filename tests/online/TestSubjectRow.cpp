/*
 * Drives one SelectSubjectCell directly: setCellData fills the row, the test finds its label and
 * buttons by object name, and QTest clicks them. A data table maps each local status to the main
 * button's text and tooltip, whether the delete button shows, and what sendLocalSubject carries on
 * a click. The deletion test confirms through the ChoiceDialog that the delete button opens. It
 * then checks how the row looked when sendDeleteSubject fired. The last test requires the label to
 * keep names with markup, an ampersand or a line break as plain text.
 */
#include "dialogs/ChoiceDialog.h"
#include "online/ui/SelectSubjectCell.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// One subject row: what each local state shows and what its buttons report.
class TestSubjectRow : public QObject
{
    Q_OBJECT
private slots:
    void states_data();
    void states();
    void confirmedDeletionShowsDownloadFirst();
    void namesShowAsTheyAre_data();
    void namesShowAsTheyAre();
};

void TestSubjectRow::states_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("deleteShown");
    // The list holds the row's id, its status, and then the link if not installed or the folder if
    // installed: status 0 gives {3, 0, link}, status 1 gives {3, 1, folder}.
    QTest::addColumn<QVariantList>("reported"); // what the main button reports, empty for nothing

    QTest::newRow("not installed") << 0 << "下载"
                                   << "下载科目" << false << QVariantList{3, 0, "http://h/p/installnew_a.zip"};
    QTest::newRow("installed") << 1 << "学习"
                               << "学习科目" << true << QVariantList{3, 1, "data/installnew_a"};
    QTest::newRow("current") << 2 << "当前科目"
                             << "当前科目" << false << QVariantList{};
    // Status 7 lies outside 0 to 2: the button looks as it does for status 0, yet a click reports
    // nothing.
    QTest::newRow("out of range") << 7 << "下载"
                                  << "下载科目" << false << QVariantList{};
}

void TestSubjectRow::states()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(bool, deleteShown);
    QFETCH(QVariantList, reported);

    SelectSubjectCell row;
    row.setSkinColor("95,182,2,255");
    row.setCellData(3, "data/installnew_a", "病理学A", "http://h/p/installnew_a.zip", state);
    // Shown so that isVisible reflects the row's own choice, since a child of a hidden widget
    // always reports not visible.
    row.show();
    // The spy starts after setCellData, so only what the click emits is counted.
    QSignalSpy local(&row, &SelectSubjectCell::sendLocalSubject);
    auto *button = row.findChild<QPushButton *>("pushButton_save");
    QCOMPARE(row.findChild<QLabel *>("label_text")->text(), QString("病理学A"));
    QCOMPARE(button->text(), text);
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(row.findChild<QPushButton *>("pushButton_deletesubject")->isVisible(), deleteShown);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(local.count(), reported.isEmpty() ? 0 : 1);
    if (!reported.isEmpty())
        QCOMPARE(local.first(), reported);
}

void TestSubjectRow::confirmedDeletionShowsDownloadFirst()
{
    SelectSubjectCell row;
    row.setCellData(0, "data/installnew_a", "病理学A", "http://h/p/installnew_a.zip", 1);
    row.show();
    QString textWhenReported;
    connect(&row, &SelectSubjectCell::sendDeleteSubject, this, [&](const QString &folder) {
        QCOMPARE(folder, QString("data/installnew_a"));
        // Read inside the slot, so it records the button's text at the moment the signal fires.
        textWhenReported = row.findChild<QPushButton *>("pushButton_save")->text();
    });
    QTest::mouseClick(row.findChild<QPushButton *>("pushButton_deletesubject"), Qt::LeftButton);
    ChoiceDialog *confirm = nullptr;
    // The confirmation is found among the top-level widgets, taking the last visible ChoiceDialog
    // in the list.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<ChoiceDialog *>(widget); dialog && dialog->isVisible())
            confirm = dialog;
    }
    QVERIFY(confirm);
    // The dialog's confirm button shares the object name pushButton_save with the row's button;
    // searching under the dialog keeps them apart.
    QTest::mouseClick(confirm->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(textWhenReported, QString("下载"));
    QCOMPARE(row.localStatus(), 0);
    QVERIFY(!row.findChild<QPushButton *>("pushButton_deletesubject")->isVisible());
}

void TestSubjectRow::namesShowAsTheyAre_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ampersand") << "A&B";
    QTest::newRow("markup") << "<b>粗体</b><img src=\"x.png\">";
    QTest::newRow("two lines") << "口腔\n执业医师";
}

void TestSubjectRow::namesShowAsTheyAre()
{
    // The catalogue's names come from the web service: never read as markup.
    QFETCH(QString, name);
    SelectSubjectCell row;
    row.setCellData(0, "data/installnew_a", name, "http://h/p/installnew_a.zip", 0);
    auto *label = row.findChild<QLabel *>("label_text");
    QCOMPARE(label->text(), name);
    // If the label were read as rich text, the markup row would show bold text and an image
    // instead of its characters.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // A search row's label joins the group's and area's names the same way.
    row.setSubjectText(name + "->" + name);
    QCOMPARE(label->text(), name + "->" + name);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TestSubjectRow)
#include "TestSubjectRow.moc"
