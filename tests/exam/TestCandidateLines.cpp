#include "ExamWindowFixture.h"

#include <QtTest>

namespace
{
// The candidate lines as the exam window's form gives them.
const QString kFields = QStringLiteral("当前试室：第一试室\t当前场次：第00场\n"
                                       "姓名：测试考生\t性别：男\t准考证号：1001\t报考专业：测试专业");
} // namespace

// The exam window's candidate lines at the default window size, maximised and narrow:
// they break between fields only, every line within its own box, which holds them all
// and ends where the answer card begins.
class TestCandidateLines : public QObject
{
    Q_OBJECT
private slots:
    void linesStayInTheirBox_data();
    void linesStayInTheirBox();
};

void TestCandidateLines::linesStayInTheirBox_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("default window") << QSize(1024, 700);
    QTest::newRow("maximised") << QSize(1920, 1080);
    QTest::newRow("narrow") << QSize(800, 700);
}

void TestCandidateLines::linesStayInTheirBox()
{
    QFETCH(QSize, size);
    ExamWindowFixture exam;
    QVERIFY(exam.isOpen());
    NewTalkExamForm *window = exam.open([&size](NewTalkExamForm *form) {
        form->resize(size);
        form->setTalkExam(2, 0);
    });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    QApplication::processEvents();

    auto *lines = window->findChild<QLabel *>(QStringLiteral("label_2"));
    const QStringList shown = lines->text().split(QLatin1Char('\n'));
    // Every field whole, in its order.
    QStringList fields;
    for (const QString &line : shown)
        fields += line.split(QLatin1Char('\t'));
    QCOMPARE(fields, kFields.split(QRegularExpression(QStringLiteral("[\t\n]"))));
    for (const QString &line : shown) {
        const int width = lines->fontMetrics().size(Qt::TextExpandTabs, line).width();
        QVERIFY2(width <= lines->contentsRect().width(),
                 qPrintable(QStringLiteral("\"%1\" is %2 px in %3").arg(line).arg(width).arg(lines->width())));
    }
    // The box shows every line and keeps clear of the answer card.
    QVERIFY2(lines->height() >= lines->sizeHint().height(),
             qPrintable(QStringLiteral("%1 lines in %2 px").arg(shown.size()).arg(lines->height())));
    auto *card = window->findChild<QWidget *>(QStringLiteral("cardWidget"));
    QVERIFY(lines->mapTo(window, QPoint(lines->width(), 0)).x() <= card->mapTo(window, QPoint()).x());
}

QTEST_MAIN(TestCandidateLines)
#include "TestCandidateLines.moc"
