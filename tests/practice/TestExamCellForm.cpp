/*
 * Checks the chapter cell widget by building a bare ExamCellForm, setting its fields and reading
 * back the child labels, rings and buttons it finds by object name. The title, total and progress
 * setters each feed both a getter and what the cell shows. Enter and Leave events sent to the cell
 * itself switch the clear button's icon. Clicks on a shown cell are caught with QSignalSpy, and
 * the meta-object is read so the signal signatures that hosts connect to stay fixed.
 */
#include "practice/ExamCellForm.h"

#include "widgets/CRoundProcessBar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The chapter cell widget: its title numbering, totals and rings, the clear
// button's icon under the pointer, and what its buttons send.
class TestExamCellForm : public QObject
{
    Q_OBJECT
private slots:
    // setNumber shows its value as is, while setIndex shows the value plus one. So index 3 gives
    // "4. " and index 0 gives "1. ", and the tooltip and title() keep the bare title.
    void titleNumbering_data();
    void titleNumbering();
    void totalAndRings();
    void progressBeforeTotalMeasuresAgainstZero();
    void clearIconOnlyUnderThePointer();
    void buttonsSendIdAndIndex();
    void signalsForTheHost();
    void skinColour();

private:
    // These look up children by their object name and return null when no child has that name.
    static QLabel *label(ExamCellForm &cell, const char *name) { return cell.findChild<QLabel *>(QLatin1String(name)); }
    static CRoundProcessBar *ring(ExamCellForm &cell, const char *name)
    {
        return cell.findChild<CRoundProcessBar *>(QLatin1String(name));
    }
};

void TestExamCellForm::titleNumbering_data()
{
    QTest::addColumn<bool>("asNumber");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("title");
    QTest::newRow("number 3") << true << 3 << "3. 龋病病因";
    QTest::newRow("index 3") << false << 3 << "4. 龋病病因";
    QTest::newRow("index 0") << false << 0 << "1. 龋病病因";
}

void TestExamCellForm::titleNumbering()
{
    QFETCH(bool, asNumber);
    QFETCH(int, value);
    QFETCH(QString, title);
    ExamCellForm cell;
    if (asNumber)
        cell.setNumber(value);
    else
        cell.setIndex(value);
    cell.setTitle(QStringLiteral("龋病病因"));
    QCOMPARE(label(cell, "label_title")->text(), title);
    QCOMPARE(label(cell, "label_title")->toolTip(), QStringLiteral("龋病病因"));
    QCOMPARE(cell.title(), QStringLiteral("龋病病因"));
}

// The total drives both the label and each ring's maximum, so "12" becomes a maximum of 12.0. The
// first setProgress value feeds the learn ring and doneCount, and the second feeds the true ring
// and rightCount.
void TestExamCellForm::totalAndRings()
{
    ExamCellForm cell;
    cell.setTotal(QStringLiteral("12"));
    cell.setLastTime(QStringLiteral("最大用时：3分钟"));
    cell.setProgress(QStringLiteral("8"), QStringLiteral("5"));
    QCOMPARE(label(cell, "label_total")->text(), QStringLiteral("总题数: 12 题"));
    QCOMPARE(cell.total(), QStringLiteral("12"));
    QCOMPARE(cell.lastTime(), QStringLiteral("最大用时：3分钟"));
    QCOMPARE(cell.doneCount(), 8);
    QCOMPARE(cell.rightCount(), 5);
    QCOMPARE(ring(cell, "progressBar_learn_2")->getValueText(), QStringLiteral("8"));
    QCOMPARE(ring(cell, "progressBar_true_2")->getValueText(), QStringLiteral("5"));
    QCOMPARE(ring(cell, "progressBar_learn_2")->getMaxValue(), 12.0f);
    QCOMPARE(ring(cell, "progressBar_true_2")->getMaxValue(), 12.0f);
}

// With no total set yet, the rings keep a maximum of 0.0 while still taking the progress values.
void TestExamCellForm::progressBeforeTotalMeasuresAgainstZero()
{
    ExamCellForm cell;
    cell.setProgress(QStringLiteral("2"), QStringLiteral("1"));
    QCOMPARE(ring(cell, "progressBar_learn_2")->getMaxValue(), 0.0f);
    QCOMPARE(ring(cell, "progressBar_true_2")->getMaxValue(), 0.0f);
}

// The events go to the cell, not the button, so hovering anywhere on the cell shows the icon and
// leaving it drops the icon again.
void TestExamCellForm::clearIconOnlyUnderThePointer()
{
    ExamCellForm cell;
    auto *clear = cell.findChild<QPushButton *>(QStringLiteral("pushButton_clear"));
    QCOMPARE(clear->toolTip(), QStringLiteral("清除做题记录"));
    QVERIFY(clear->icon().isNull());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&cell, &enter);
    QVERIFY(!clear->icon().isNull());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&cell, &leave);
    QVERIFY(clear->icon().isNull());
}

void TestExamCellForm::buttonsSendIdAndIndex()
{
    ExamCellForm cell;
    cell.setCateId(311);
    cell.setNumber(2);
    // The cell is shown first so the mouse clicks reach its buttons.
    cell.show();
    QSignalSpy single(&cell, &ExamCellForm::sendSingle);
    QSignalSpy clear(&cell, &ExamCellForm::sendclear);
    QTest::mouseClick(cell.findChild<QPushButton *>(QStringLiteral("pushButton_learn")), Qt::LeftButton);
    QTest::mouseClick(cell.findChild<QPushButton *>(QStringLiteral("pushButton_clear")), Qt::LeftButton);
    QCOMPARE(single.count(), 1);
    // With number 2, sendSingle carries 1, so the learn button reports the zero-based index.
    QCOMPARE(single.first().at(0).toInt(), 1);
    QCOMPARE(clear.count(), 1);
    // The clear signal carries the category id first and then the same index.
    QCOMPARE(clear.first(), (QList<QVariant>{311, 1}));
    QCOMPARE(cell.cateId(), 311);
}

void TestExamCellForm::signalsForTheHost()
{
    // A host connects them by signature, as the chapter list's hosts do.
    const QMetaObject *meta = &ExamCellForm::staticMetaObject;
    QStringList offered;
    // Starting at methodOffset skips QWidget's inherited signals, so only the cell's own signals
    // are listed, in the order they are declared.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            offered << QString::fromLatin1(meta->method(i).methodSignature());
    }
    QCOMPARE(offered, (QStringList{"sendSingle(int)", "sendManyQuestions(int)", "sendclear(int,int)"}));

    // Neither button asks for many questions.
    ExamCellForm cell;
    cell.show();
    // This string-based spy, checked by isValid, confirms the old-style signature still resolves.
    QSignalSpy many(&cell, SIGNAL(sendManyQuestions(int)));
    QVERIFY(many.isValid());
    QTest::mouseClick(cell.findChild<QPushButton *>(QStringLiteral("pushButton_learn")), Qt::LeftButton);
    QTest::mouseClick(cell.findChild<QPushButton *>(QStringLiteral("pushButton_clear")), Qt::LeftButton);
    QCOMPARE(many.count(), 0);
}

void TestExamCellForm::skinColour()
{
    ExamCellForm cell;
    // The "r,g,b,a" string reaches both rings unchanged and is placed inside rgb() in the learn
    // button's style.
    cell.setSkinColor(QStringLiteral("30,144,255,255"));
    QCOMPARE(ring(cell, "progressBar_learn_2")->getColor(), QStringLiteral("30,144,255,255"));
    QCOMPARE(ring(cell, "progressBar_true_2")->getColor(), QStringLiteral("30,144,255,255"));
    const QString style = cell.findChild<QPushButton *>(QStringLiteral("pushButton_learn"))->styleSheet();
    QCOMPARE(style, cell.learnButtonStyle(false));
    QVERIFY(style.contains(QStringLiteral("QPushButton:hover{ color:rgb(255,255,255);background-color: "
                                          "rgb(30,144,255,255)")));
    // The true variant fills the button's normal state with the skin colour, not just its hover
    // state.
    QVERIFY(cell.learnButtonStyle(true).startsWith(
        QStringLiteral("QPushButton{border-radius:3px;color:rgb(255,255,255);background-color: rgb(30,144,255,255)")));
}

QTEST_MAIN(TestExamCellForm)
#include "TestExamCellForm.moc"
