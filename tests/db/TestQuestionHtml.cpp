/*
 * Tests how SqliteClass turns bank text into HTML for questions, options and reports, and how it
 * removes picture tags and highlights a keyword. Each row gives input text and an expected string
 * written in shorthand. expand turns that shorthand into the real img markup under the bank's
 * folder. After each conversion, getImageHeight is checked as well, because the conversion records
 * a picture height that highlightKeyword can reset.
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QImage>
#include <QtTest>

// Question text to HTML. The small bank's pictures are tu1.png (80 px high), tu3.png
// (100 px) and tu2.png (150 px). In expected texts "D" stands for the bank's folder,
// LOW(x) for the image template of a picture up to 100 px and HIGH(x) for a taller one.
class TestQuestionHtml : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void questionHtml_data();
    void questionHtml();
    void optionHtml_data();
    void optionHtml();
    void reportHtmlKeepsLineBreaksAndHeight();
    void removeImageTags_data();
    void removeImageTags();
    void highlightKeyword_data();
    void highlightKeyword();
    void highlightResetsImageHeight();

private:
    QString expand(QString text) const;

    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestQuestionHtml::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    // A picture beside the bank, outside images/: a tag must not reach it.
    QImage outside(10, 300, QImage::Format_RGB32);
    outside.fill(Qt::white);
    // At 300 px, this file would give a height no shipped picture has, so a tag that reached it
    // would show in the height checks.
    QVERIFY(outside.save(m_bank->folder() + QStringLiteral("/outside.png")));
}

void TestQuestionHtml::cleanup()
{
    m_bank.reset();
}

QString TestQuestionHtml::expand(QString text) const
{
    // Example: "见HIGH(tu2.png)" becomes "见<br><br/><img src=\"D/images/tu2.png\" />". Each pass
    // replaces the first match left, until none remain.
    static const QRegularExpression templates(QStringLiteral("(LOW|HIGH)\\(([^)]*)\\)"));
    QRegularExpressionMatch match;
    while ((match = templates.match(text)).hasMatch()) {
        const QString image = QStringLiteral("<img src=\"D/images/%1\" />").arg(match.captured(2));
        text.replace(match.capturedStart(), match.capturedLength(),
                     match.captured(1) == QLatin1String("HIGH") ? QStringLiteral("<br><br/>") + image : image);
    }
    // This also replaces a "D/images/" written out directly, as in the row with a quote in the
    // name.
    return text.replace(QStringLiteral("D/images/"), m_bank->folder() + QStringLiteral("/images/"));
}

// The rows show the rules. Tags end in lower-case .png or all-capital .PNG, and names with
// parentheses, "..", slashes, backslashes or a drive stay as text. Without a tag, real and escaped
// breaks become line feeds, while with a tag they become <br> and one trailing break is cut. The
// height is that of the last distinct name, so the repeated tu1 in "[tu1][tu2][tu1]" leaves 150.
void TestQuestionHtml::questionHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("height");
    QTest::newRow("80 px between two words") << "前[tu1.png]后"
                                             << "前LOW(tu1.png)后" << 80;
    QTest::newRow("100 px takes the lower template") << "[tu3.png]"
                                                     << "LOW(tu3.png)" << 100;
    QTest::newRow("150 px starts a line of its own") << "见[tu2.png]"
                                                     << "见HIGH(tu2.png)" << 150;
    QTest::newRow("missing picture") << "[none.png]"
                                     << "LOW(none.png)" << 0;
    QTest::newRow("repeated tag") << "[tu1.png]和[tu1.png]"
                                  << "LOW(tu1.png)和LOW(tu1.png)" << 80;
    QTest::newRow("adjacent tags: height of the last") << "[tu2.png][tu1.png]"
                                                       << "HIGH(tu2.png)LOW(tu1.png)" << 80;
    QTest::newRow("repeated first tag does not count as last") << "[tu1.png][tu2.png][tu1.png]"
                                                               << "LOW(tu1.png)HIGH(tu2.png)LOW(tu1.png)" << 150;
    QTest::newRow("capital extension") << "[TU.PNG]"
                                       << "LOW(TU.PNG)" << 0;
    QTest::newRow("jpeg is no tag") << "[x.jpeg]"
                                    << "[x.jpeg]" << 0;
    QTest::newRow("mixed-case extension is no tag") << "[tu1.Png]"
                                                    << "[tu1.Png]" << 0;
    QTest::newRow("parentheses are no tag") << "[tu(1).png]"
                                            << "[tu(1).png]" << 0;
    QTest::newRow("line feed without a tag stays") << "甲\n乙"
                                                   << "甲\n乙" << 0;
    QTest::newRow("escaped line break without a tag") << "甲\\r\\n乙\\n丙"
                                                      << "甲\n乙\n丙" << 0;
    QTest::newRow("line breaks with a tag") << "甲\r\n乙\\n[tu1.png]"
                                            << "甲<br>乙<br>LOW(tu1.png)" << 80;
    QTest::newRow("one trailing break is cut") << "[tu1.png]\\n\\n"
                                               << "LOW(tu1.png)<br>" << 80;
    QTest::newRow("parent folder is refused") << "[../outside.png]"
                                              << "[../outside.png]" << 0;
    QTest::newRow("absolute path is refused") << "[/tmp/x.png]"
                                              << "[/tmp/x.png]" << 0;
    QTest::newRow("backslash is refused") << "[..\\outside.png]"
                                          << "[..\\outside.png]" << 0;
    QTest::newRow("drive is refused") << "[C:outside.png]"
                                      << "[C:outside.png]" << 0;
    QTest::newRow("refused tag beside a good one") << "[../outside.png][tu1.png]"
                                                   << "[../outside.png]LOW(tu1.png)" << 80;
    QTest::newRow("quote in a name stays inside the attribute") << "[a\"b.png]"
                                                                << "<img src=\"D/images/a&quot;b.png\" />" << 0;
}

void TestQuestionHtml::questionHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(int, height);
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->toQuestionHtml(text), expand(html));
    // The conversion records the height, and a missing picture gives 0.
    QCOMPARE(sqlite->getImageHeight(), height);
}

// With a tag, breaks are removed rather than turned into <br>, but a tall picture still gets its
// leading breaks.
void TestQuestionHtml::optionHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("height");
    QTest::newRow("picture followed directly by the word") << "[tu2.png]\n词"
                                                           << "HIGH(tu2.png)词" << 150;
    QTest::newRow("escaped breaks removed with a tag") << "甲\\r\\n[tu1.png]"
                                                       << "甲LOW(tu1.png)" << 80;
    QTest::newRow("without a tag breaks stay") << "甲\\n乙"
                                               << "甲\n乙" << 0;
}

void TestQuestionHtml::optionHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(int, height);
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->toOptionHtml(text), expand(html));
    QCOMPARE(sqlite->getImageHeight(), height);
}

void TestQuestionHtml::reportHtmlKeepsLineBreaksAndHeight()
{
    SqliteClass *sqlite = SqliteClass::instance();
    // Sets the height to 80, so the check below can show that the report conversion leaves it
    // alone.
    sqlite->toQuestionHtml(QStringLiteral("[tu1.png]"));
    const QString report = QStringLiteral("<p>[tu2.png]</p>\n<p>[tu3.png]</p><img src=\"x.png\" />");
    QCOMPARE(sqlite->toReportHtml(report), expand("<p>HIGH(tu2.png)</p>\n<p>LOW(tu3.png)</p><img src=\"x.png\" />"));
    // Still 80, although the report holds 150 px and 100 px pictures.
    QCOMPARE(sqlite->getImageHeight(), 80);
    // A report keeps its line feeds instead of turning them into <br>.
    QCOMPARE(sqlite->toReportHtml(QStringLiteral("a\nb")), QStringLiteral("a\nb"));
}

// Tags are removed whole, .gif included, while a refused name or a .jpeg stays as text.
void TestQuestionHtml::removeImageTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("adjacent tags before a word") << "[tu1.png][tu2.png]词"
                                                 << "词";
    QTest::newRow("repeated tag") << "甲[a.gif]乙[a.gif]"
                                  << "甲乙";
    QTest::newRow("no tags") << "[x.jpeg]\n词"
                             << "[x.jpeg]\n词";
    QTest::newRow("refused name is text") << "[../outside.png]词"
                                          << "[../outside.png]词";
}

void TestQuestionHtml::removeImageTags()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(SqliteClass::instance()->removeImageTags(text), plain);
}

// The keyword is literal and case-sensitive, and it is matched only in text outside tags, with
// entities decoded first. Matched text is re-escaped, stray & and < are escaped, quotes stay as
// they are, and breaks become <br>. With no match and no markup, the plain text comes back
// unescaped with its \r dropped.
void TestQuestionHtml::highlightKeyword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("html");
    const QString red = QStringLiteral("<font color=\"#FF0000\">%1</font>");
    QTest::newRow("empty keyword changes nothing") << "甲\n<b>"
                                                   << ""
                                                   << "甲\n<b>";
    QTest::newRow("every occurrence, case-sensitive") << "Abc abc abc"
                                                      << "abc"
                                                      << "Abc " + red.arg("abc") + " " + red.arg("abc");
    QTest::newRow("a+b is literal") << "a+b=aab"
                                    << "a+b" << red.arg("a+b") + "=aab";
    QTest::newRow("dot star is literal") << "x.*y xy"
                                         << ".*"
                                         << "x" + red.arg(".*") + "y xy";
    QTest::newRow("br is never found inside a tag") << "甲<br>br乙<BR/>"
                                                    << "br"
                                                    << "甲<br>" + red.arg("br") + "乙<BR/>";
    QTest::newRow("< inserted escaped, tags left alone") << "1<2<br>3"
                                                         << "<"
                                                         << "1" + red.arg("&lt;") + "2<br>3";
    QTest::newRow("< found where the text holds an entity") << "1&lt;2"
                                                            << "<"
                                                            << "1" + red.arg("&lt;") + "2";
    QTest::newRow("entity is not split") << "a&amp;b amp"
                                         << "amp"
                                         << "a&amp;b " + red.arg("amp");
    QTest::newRow("attribute is not matched") << "<img src=\"D/images/tu1.png\" />tu1"
                                              << "tu1"
                                              << "<img src=\"D/images/tu1.png\" />" + red.arg("tu1");
    QTest::newRow("stray characters escaped") << "a & b < c"
                                              << "c"
                                              << "a &amp; b &lt; " + red.arg("c");
    QTest::newRow("no match and no markup leaves plain text") << "a & \"b\" < c\r"
                                                              << "z"
                                                              << "a & \"b\" < c";
    QTest::newRow("quotes stay quotes") << "\"a\" b"
                                        << "b"
                                        << "\"a\" " + red.arg("b");
    QTest::newRow("line breaks become breaks") << "甲\r\n乙"
                                               << "乙"
                                               << "甲<br>" + red.arg("乙");
    QTest::newRow("no match still turns breaks") << "甲\n乙"
                                                 << "丙"
                                                 << "甲<br>乙";
    QTest::newRow("match across an entity") << "a&nbsp;b" << QString(QChar(0xA0)) + "b"
                                            << "a" + red.arg(QString(QChar(0xA0)) + "b");
}

void TestQuestionHtml::highlightKeyword()
{
    QFETCH(QString, text);
    QFETCH(QString, keyword);
    QFETCH(QString, html);
    QCOMPARE(SqliteClass::instance()->highlightKeyword(text, keyword), html);
}

void TestQuestionHtml::highlightResetsImageHeight()
{
    SqliteClass *sqlite = SqliteClass::instance();
    const QString html = sqlite->toQuestionHtml(QStringLiteral("[tu1.png]牙"));
    QCOMPARE(sqlite->getImageHeight(), 80);
    // An empty keyword leaves the recorded height as it was.
    sqlite->highlightKeyword(html, QString());
    QCOMPARE(sqlite->getImageHeight(), 80);
    // The picture's path is markup: only the word after it is marked.
    QCOMPARE(sqlite->highlightKeyword(html, QStringLiteral("tu1")), html);
    // A non-empty keyword resets the height to 0, even when nothing is marked.
    QCOMPARE(sqlite->getImageHeight(), 0);
}

QTEST_GUILESS_MAIN(TestQuestionHtml)
#include "TestQuestionHtml.moc"
