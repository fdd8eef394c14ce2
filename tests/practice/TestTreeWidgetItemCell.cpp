/*
 * Builds one QTreeWidgetItemCell and checks its designer form: fixed size, window title, and a
 * single horizontal layout that holds only labels, read in layout order.
 */
#include "practice/QTreeWidgetItemCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QtTest>

// The three-label tree row: its size and title as a form, and its labels left to right.
class TestTreeWidgetItemCell : public QObject
{
    Q_OBJECT
private slots:
    void formAndLabels();
};

void TestTreeWidgetItemCell::formAndLabels()
{
    QTreeWidgetItemCell cell;
    QCOMPARE(cell.size(), QSize(497, 27));
    QCOMPARE(cell.windowTitle(), QStringLiteral("Form"));
    auto *row = qobject_cast<QHBoxLayout *>(cell.layout());
    QVERIFY(row);
    QStringList names;
    QStringList texts;
    // Reading the row in layout order makes the two compared lists check left-to-right placement
    // as well; any non-label item, such as a spacer, fails the QVERIFY below.
    for (int i = 0; i < row->count(); ++i) {
        auto *label = qobject_cast<QLabel *>(row->itemAt(i)->widget());
        QVERIFY(label);
        names << label->objectName();
        texts << label->text();
    }
    QCOMPARE(names, (QStringList{"label", "label_2", "label_3"}));
    QCOMPARE(texts, (QStringList{"111", "TextLabel", "TextLabel"}));
}

QTEST_MAIN(TestTreeWidgetItemCell)
#include "TestTreeWidgetItemCell.moc"
