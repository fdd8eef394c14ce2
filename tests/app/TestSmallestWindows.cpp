#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "exam/NewTalkExamForm.h"
#include "exam/ViewReport.h"
#include "exam/WaitingForm.h"
#include "home/HomePageDownUi.h"
#include "home/HomePageUpUi.h"
#include "home/NavigationForm.h"
#include "home/QuestionsMainUI.h"
#include "support/ChildFit.h"
#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/LayoutSettled.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"
#include "widgets/PushButton.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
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
    void navigationButtonsStandApart_data();
    void navigationButtonsStandApart();
};

namespace
{
// Makes the window as small as it allows; false when its layouts never settle at that size.
bool madeSmallest(QWidget *window)
{
    window->resize(1, 1);
    return layoutSettled(window);
}

QString sizeOf(const QWidget *window)
{
    return QStringLiteral("%1 x %2").arg(window->width()).arg(window->height());
}

// The main window on a copy of the small demo bank, started; the bank closes with it.
struct SmallBankWindow
{
    SmallBankWindow()
    {
        copied = DemoBankFixture::copySmallBankTo(folder.filePath(QStringLiteral("data")));
        PublicData::writeConfig(QStringLiteral("AppModel/model"), QStringLiteral("1"));
        PublicData::writeConfig(QStringLiteral("WebService/ApiHost"), QStringLiteral("http://127.0.0.1:9/"));
        main = std::make_unique<MainWidget>();
    }
    ~SmallBankWindow()
    {
        main.reset();
        SqliteClass::instance()->closeDatabase();
    }
    // The bank copied, the window started and its home view made.
    bool started() const
    {
        return copied && main->start() == MainWidget::Started &&
               QTest::qWaitFor([this] { return main->findChild<HomePageDownUi *>() != nullptr; }, kEventWaitMs);
    }

    TempWorkDir folder;
    bool copied = false;
    std::unique_ptr<MainWidget> main;
};

bool loaded(QWidget *window)
{
    return QTest::qWaitFor(
        [window] {
            const auto *veil = window->findChild<WaitingForm *>();
            return veil && !veil->isVisibleTo(window);
        },
        kEventWaitMs);
}

// A new screen's button in the bar, as its line in the bar's form and in the bar's list
// put it: below the last button of the column, shaped like the others.
void addNewButton(NavigationForm *bar)
{
    auto *column = bar->findChild<QWidget *>(QStringLiteral("widget_left"));
    auto *layout = qobject_cast<QBoxLayout *>(column->layout());
    int below = layout->count();
    while (below > 0 && !layout->itemAt(below - 1)->widget())
        --below;
    const PushButton *model = bar->buttons().constFirst();
    auto *button = new PushButton(column);
    button->setObjectName(QStringLiteral("pushButton_newPage"));
    button->setText(QStringLiteral("  新的页面"));
    button->setMinimumSize(model->minimumSize());
    button->setMaximumSize(model->maximumSize());
    button->setIconSize(model->iconSize());
    layout->insertWidget(below, button);
    bar->addButton(button, QStringLiteral(":/QuestionsUI/images/QuestionsUI/newknow"),
                   QStringLiteral("41,157,216,255"));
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
        SmallBankWindow program;
        QVERIFY(program.started());
        MainWidget &main = *program.main;
        QWidget *upper = main.findChild<HomePageUpUi *>();
        QWidget *lower = main.findChild<HomePageDownUi *>();
        // At the size it opens with, the view shows whole without scrolling once its halves
        // have slid in and its layouts have settled.
        QVERIFY(layoutSettled(&main));
        for (QScrollBar *bar : upper->findChildren<QScrollBar *>() + lower->findChildren<QScrollBar *>()) {
            if (bar->isVisible())
                found << QStringLiteral("a scroll bar at %1").arg(sizeOf(&main));
        }
        // The page under the view is another test's; the view's halves are this one's.
        QVERIFY(madeSmallest(&main));
        found.prepend(sizeOf(&main));
        found += ChildFit::misfits(upper);
        found += ChildFit::misfits(lower);
        // The half's own window buttons stay in reach, however far its content scrolls.
        for (QScrollArea *view : upper->findChildren<QScrollArea *>())
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        for (const char *name : {"pushButton_skin", "pushButton_config", "pushButton_min", "pushButton_exit"}) {
            const auto *button = upper->findChild<QPushButton *>(QLatin1String(name));
            const QRect place(button->mapTo(upper, QPoint()), button->size());
            if (!upper->rect().contains(place))
                found << QStringLiteral("%1 scrolled to %2,%3").arg(name).arg(place.x()).arg(place.y());
        }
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
            QVERIFY(madeSmallest(&exam));
            found = QStringList{sizeOf(&exam)} + ChildFit::misfits(&exam);
        } else {
            ViewReport review;
            review.setTitle(QStringLiteral("釉质与牙本质"));
            review.setSkinColor(QStringLiteral("41,157,216,255"));
            review.show();
            review.initData(211);
            QVERIFY(loaded(&review));
            QVERIFY(madeSmallest(&review));
            found = QStringList{sizeOf(&review)} + ChildFit::misfits(&review);
        }
    }
    qDebug().noquote() << found.join(QLatin1Char('\n'));
    QCOMPARE(found.mid(1), QStringList());
}

void TestSmallestWindows::navigationButtonsStandApart_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("newButton");
    QTest::newRow("题库首页") << int(NavigationForm::HomePageId) << false;
    QTest::newRow("错题重做") << int(NavigationForm::ErrorQuestionId) << false;
    QTest::newRow("我的收藏") << int(NavigationForm::CollectionId) << false;
    QTest::newRow("学习笔记") << int(NavigationForm::UserTextId) << false;
    QTest::newRow("试题查找") << int(NavigationForm::FindQuestionId) << false;
    // The bar as a new screen makes it: one more button below the last, after the page
    // that slides the bar away.
    QTest::newRow("题库首页, a new button below the last") << int(NavigationForm::HomePageId) << true;
}

// The question-bank page's bar at the smallest window, on a page that needs little room
// itself: every button the bar holds and shows stands apart, whole inside the window, and
// a click on a button's middle opens that button's page.
void TestSmallestWindows::navigationButtonsStandApart()
{
    QFETCH(int, page);
    QFETCH(bool, newButton);
    SmallBankWindow program;
    QVERIFY(program.started());
    MainWidget &main = *program.main;
    main.receiveButtonSlot(MainWidget::QuestionsPage);
    auto *questions = main.findChild<QuestionsMainUI *>();
    auto *bar = questions->findChild<NavigationForm *>();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isExpanded() && !bar->isAnimating(), kEventWaitMs);
    if (newButton) {
        addNewButton(bar);
        // The page grows with the bar, as it does for the form's buttons. The bar's size is
        // fixed, so the page learns of the new height only when told, once the bar's own
        // layouts have taken the button (told earlier, it may read the height from before).
        QVERIFY(layoutSettled(&main));
        questions->updateGeometry();
    }
    questions->receiveButtonSlot(page);
    main.resize(1, 1);
    // The window's layouts settle over a few turns of the event loop after the resize; the
    // buttons are judged where they then stand.
    QVERIFY(layoutSettled(&main));
    QVERIFY(!bar->isAnimating());

    // A button the bar's list leaves out shows and opens nothing.
    for (PushButton *button : bar->findChildren<PushButton *>())
        QVERIFY2(bar->buttons().contains(button), qPrintable(button->objectName() + " is not in the bar's list"));
    QList<PushButton *> buttons;
    for (PushButton *button : bar->buttons()) {
        if (button->isVisibleTo(&main))
            buttons << button;
    }
    QVERIFY(!buttons.isEmpty());
    const auto placeOf = [&main](const QWidget *button) {
        return QRect(button->mapTo(&main, QPoint()), button->size());
    };
    const auto misplaced = [&] {
        QStringList found;
        for (int i = 0; i < buttons.size(); ++i) {
            const QRect place = placeOf(buttons.at(i));
            if (!main.rect().contains(place) || place.height() < buttons.at(i)->sizeHint().height())
                found << QStringLiteral("%1 lies at %2,%3 %4 x %5 in a window of %6 x %7")
                             .arg(buttons.at(i)->text().trimmed())
                             .arg(place.x())
                             .arg(place.y())
                             .arg(place.width())
                             .arg(place.height())
                             .arg(main.width())
                             .arg(main.height());
            for (int j = i + 1; j < buttons.size(); ++j) {
                if (place.intersects(placeOf(buttons.at(j))))
                    found << QStringLiteral("%1 overlaps %2")
                                 .arg(buttons.at(i)->text().trimmed(), buttons.at(j)->text().trimmed());
            }
        }
        return found;
    };
    const QStringList found = misplaced();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));

    for (PushButton *button : qAsConst(buttons)) {
        // A page may slide the bar away (学习报告's does): once that slide has ended the bar
        // comes back for the next click.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isAnimating(), kEventWaitMs);
        bar->startHoverIn();
        QTRY_VERIFY_WITH_TIMEOUT(bar->isExpanded() && !bar->isAnimating(), kEventWaitMs);
        const QPoint middle = placeOf(button).center();
        QWidget *hit = main.childAt(middle);
        QVERIFY(hit);
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(&main, middle));
        QCOMPARE(bar->currentId(), button->getId());
    }
}

QTEST_MAIN(TestSmallestWindows)
#include "TestSmallestWindows.moc"
