#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "exam/NewTalkExamForm.h"
#include "exam/ViewReport.h"
#include "exam/WaitingForm.h"
#include "home/HomePageDownUi.h"
#include "home/HomePageUpUi.h"
#include "support/ChildFit.h"
#include "support/DemoBankFixture.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <memory>

// Each window at the smallest size it lets itself be made (what a window manager
// allows): every named part shows whole, or in a view that scrolls, and no text is cut.
class TestSmallestWindows : public QObject
{
    Q_OBJECT
private slots:
    void partsShowWhole_data();
    void partsShowWhole();
};

namespace
{
// Made as small as it allows, then laid out.
QStringList misfitsWhenSmallest(QWidget *window)
{
    window->resize(1, 1);
    QTest::qWait(300);
    QStringList found = ChildFit::misfits(window);
    found.prepend(QStringLiteral("%1 x %2").arg(window->width()).arg(window->height()));
    return found;
}

bool loaded(QWidget *window)
{
    return QTest::qWaitFor([window] {
        const auto *veil = window->findChild<WaitingForm *>();
        return veil && !veil->isVisibleTo(window);
    });
}
} // namespace

void TestSmallestWindows::partsShowWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("home view") << "home view";
    QTest::newRow("exam window") << "exam window";
    QTest::newRow("quick review") << "quick review";
}

void TestSmallestWindows::partsShowWhole()
{
    QFETCH(QString, window);

    QStringList found;
    if (window == QLatin1String("home view")) {
        TempWorkDir folder;
        QVERIFY(DemoBankFixture::copySmallBankTo(folder.filePath(QStringLiteral("data"))));
        PublicData::writeConfig(QStringLiteral("AppModel/model"), QStringLiteral("1"));
        PublicData::writeConfig(QStringLiteral("WebService/ApiHost"), QStringLiteral("http://127.0.0.1:9/"));
        {
            MainWidget main;
            QCOMPARE(main.start(), int(MainWidget::Started));
            QTRY_VERIFY(main.findChild<HomePageDownUi *>());
            QWidget *upper = main.findChild<HomePageUpUi *>();
            QWidget *lower = main.findChild<HomePageDownUi *>();
            // At the size it opens with, the view shows whole without scrolling once its
            // layout has settled, which on a busy machine can take longer than a moment.
            const auto visibleBars = [&main, upper, lower] {
                QStringList bars;
                for (QScrollBar *bar : upper->findChildren<QScrollBar *>() + lower->findChildren<QScrollBar *>()) {
                    if (bar->isVisible())
                        bars << QStringLiteral("a scroll bar at %1 x %2").arg(main.width()).arg(main.height());
                }
                return bars;
            };
            QTest::qWait(300);
            QTest::qWaitFor([&visibleBars] { return visibleBars().isEmpty(); }, 5000);
            found += visibleBars();
            // The page under the view is another test's; the view's halves are this one's.
            found = misfitsWhenSmallest(&main).mid(0, 1) + found;
            found += ChildFit::misfits(upper);
            found += ChildFit::misfits(lower);
            // The halves stand one under the other, inside the window.
            if (upper->geometry().bottom() >= lower->geometry().top() || !main.rect().contains(upper->geometry()) ||
                !main.rect().contains(lower->geometry()))
                found << QStringLiteral("the halves lie at %1,%2 %3 x %4 and %5,%6 %7 x %8")
                             .arg(upper->x())
                             .arg(upper->y())
                             .arg(upper->width())
                             .arg(upper->height())
                             .arg(lower->x())
                             .arg(lower->y())
                             .arg(lower->width())
                             .arg(lower->height());
        }
        SqliteClass::instance()->closeDatabase();
    } else {
        TempWorkDir folder;
        SmallBankCopy bank;
        QVERIFY(bank.isOpen());
        QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
        if (window == QLatin1String("exam window")) {
            NewTalkExamForm exam;
            exam.setSkinColor(QStringLiteral("41,157,216,255"));
            exam.setYaTiExam(1, 2);
            exam.show();
            QVERIFY(loaded(&exam));
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<QDialog *>(widget))
                    widget->close();
            }
            // The clock at its longest: two hours set, an hour and more gone.
            for (int second = 0; second < 3725; ++second)
                QMetaObject::invokeMethod(&exam, "receiveTimeOut", Qt::DirectConnection);
            found = misfitsWhenSmallest(&exam);
        } else {
            ViewReport review;
            review.setTitle(QStringLiteral("釉质与牙本质"));
            review.setSkinColor(QStringLiteral("41,157,216,255"));
            review.show();
            review.initData(211);
            QVERIFY(loaded(&review));
            found = misfitsWhenSmallest(&review);
        }
    }
    qDebug().noquote() << found.join(QLatin1Char('\n'));
    QCOMPARE(found.mid(1), QStringList());
}

QTEST_MAIN(TestSmallestWindows)
#include "TestSmallestWindows.moc"
