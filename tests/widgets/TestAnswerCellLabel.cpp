/*
 * Feeds an AnswerCell_QLabel scripted mouse sequences and counts its sendclick emissions. Each
 * data row spells the sequence as characters. The test function replays those characters as
 * synthetic events on a shown label, then compares the click count and checks that neither hover
 * signal fired.
 */
#include "widgets/AnswerCell_QLabel.h"

#include <QtTest>

// A completed press and release on the label is a click; leaving in between is not.
class TestAnswerCellLabel : public QObject
{
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
};

void TestAnswerCellLabel::clicks_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("count");
    // p press, r release, l leave, R right-button press and release.
    QTest::newRow("press and release") << "pr" << 1;
    QTest::newRow("right button") << "R" << 1;
    QTest::newRow("two clicks") << "prpr" << 2;
    QTest::newRow("leave before release") << "plr" << 0;
    // A release with no press before it must not count, so a click needs both halves on the label.
    QTest::newRow("release without press") << "r" << 0;
}

void TestAnswerCellLabel::clicks()
{
    QFETCH(QString, sequence);
    QFETCH(int, count);
    AnswerCell_QLabel label;
    label.resize(100, 30);
    label.show();
    QSignalSpy spy(&label, &AnswerCell_QLabel::sendclick);
    QSignalSpy hoverIn(&label, &AnswerCell_QLabel::sendHoverIn);
    QSignalSpy hoverOut(&label, &AnswerCell_QLabel::sendHoverOut);
    // Each character is one step; anything other than p, r or R, such as the l in "plr", is sent
    // as a plain Leave event straight to the label.
    for (const QChar step : sequence) {
        if (step == 'p') {
            QTest::mousePress(&label, Qt::LeftButton);
        } else if (step == 'r') {
            QTest::mouseRelease(&label, Qt::LeftButton);
        } else if (step == 'R') {
            QTest::mouseClick(&label, Qt::RightButton);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&label, &leave);
        }
    }
    QCOMPARE(spy.count(), count);
    // Neither hover signal may fire in any row, not even for the Leave event sent in the leave
    // rows.
    QCOMPARE(hoverIn.count(), 0);
    QCOMPARE(hoverOut.count(), 0);
}

QTEST_MAIN(TestAnswerCellLabel)
#include "TestAnswerCellLabel.moc"
