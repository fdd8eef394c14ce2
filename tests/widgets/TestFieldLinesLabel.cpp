#include "widgets/FieldLinesLabel.h"

#include <QtTest>

// The label of field lines: a line breaks between its fields only, as the width asks,
// and again when the width changes; the fields keep their order and lines.
class TestFieldLinesLabel : public QObject
{
    Q_OBJECT
private slots:
    void breaksBetweenFields_data();
    void breaksBetweenFields();
    void rewrapsWhenResized();
};

namespace
{
const QString kFields = QStringLiteral("姓名：测试考生\t性别：男\t报考专业：测试专业\n座位：1");

int widthOf(const QLabel &label, const QString &line)
{
    return label.fontMetrics().size(Qt::TextExpandTabs, line).width();
}
} // namespace

void TestFieldLinesLabel::breaksBetweenFields_data()
{
    QTest::addColumn<QString>("fitting");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("shown");
    // The width is that of `fitting` plus `extra` pixels.
    QTest::newRow("everything fits") << QStringLiteral("姓名：测试考生\t性别：男\t报考专业：测试专业") << 0 << kFields;
    QTest::newRow("two fields fit") << QStringLiteral("姓名：测试考生\t性别：男") << 0
                                    << QStringLiteral("姓名：测试考生\t性别：男\n报考专业：测试专业\n座位：1");
    QTest::newRow("a pixel short of two fields")
        << QStringLiteral("姓名：测试考生\t性别：男") << -1
        << QStringLiteral("姓名：测试考生\n性别：男\n报考专业：测试专业\n座位：1");
    // A field wider than the label still is not cut.
    QTest::newRow("narrower than a field")
        << QStringLiteral("姓名") << 0 << QStringLiteral("姓名：测试考生\n性别：男\n报考专业：测试专业\n座位：1");
}

void TestFieldLinesLabel::breaksBetweenFields()
{
    QFETCH(QString, fitting);
    QFETCH(int, extra);
    QFETCH(QString, shown);
    FieldLinesLabel label;
    label.setText(kFields);
    label.show();
    label.resize(widthOf(label, fitting) + extra, 100);
    QCOMPARE(label.text(), shown);
    QCOMPARE(label.fields(), kFields);
}

void TestFieldLinesLabel::rewrapsWhenResized()
{
    FieldLinesLabel label;
    label.setText(kFields);
    label.show();
    label.resize(widthOf(label, QStringLiteral("姓名：测试考生")), 100);
    QCOMPARE(label.text().count(QLatin1Char('\n')), 3);
    label.resize(2000, 100);
    QCOMPARE(label.text(), kFields);
    // The layout gives the width, whatever the text.
    QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
}

QTEST_MAIN(TestFieldLinesLabel)
#include "TestFieldLinesLabel.moc"
