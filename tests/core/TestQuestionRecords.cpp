/*
 * Tests the question record types. setTypeKind maps a type code to a kind, and deleting a
 * MainQuestion frees its SubQuestions and their QuestionOptions but not the QuestionTypeData it
 * points to. Pointers to MainQuestion lists and SqliteData rows must cross queued connections once
 * registerQuestionRecordTypes has run. The receiver then owns what it was sent and the test
 * deletes it.
 */
#include "core/QuestionRecords.h"
#include "support/EventWait.h"

#include <QtTest>

class TestQuestionRecords : public QObject
{
    Q_OBJECT
private slots:
    void typeKind_data();
    void typeKind();
    void deletingAGroupDeletesEverythingBelowIt();
    void recordsTravelThroughQueuedSignals();
};

void TestQuestionRecords::typeKind_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    // Codes 3, 4 and 6 give kind 1, 10 and 15 give kind 3, and every other code from 1 to 16 gives
    // 0.
    for (int code : {3, 4, 6})
        QTest::addRow("code %d", code) << code << 1;
    for (int code : {10, 15})
        QTest::addRow("code %d", code) << code << 3;
    for (int code : {1, 2, 5, 7, 8, 9, 11, 12, 13, 14, 16})
        QTest::addRow("code %d", code) << code << 0;
}

void TestQuestionRecords::typeKind()
{
    QFETCH(int, code);
    QFETCH(int, kind);
    MainQuestion group;
    // Starting from -1 makes a call that left the field alone fail even where the expected kind is
    // 0.
    group.typeKind = -1;
    group.setTypeKind(code);
    QCOMPARE(group.typeKind, kind);
}

// Meaningful under AddressSanitizer: a double delete or a leak fails the run.
void TestQuestionRecords::deletingAGroupDeletesEverythingBelowIt()
{
    QuestionTypeData type;
    type.queTypeId = 3;

    // Groups with 0, 1 and 3 questions of five options each cover the empty case and several
    // children.
    for (int questionCount : {0, 1, 3}) {
        auto *group = new MainQuestion;
        // queType points to a stack object, so deleting it with the group would fail under the
        // sanitizer.
        group->queType = &type;
        for (int q = 0; q < questionCount; ++q) {
            auto *question = new SubQuestion;
            for (const char *letter : {"A", "B", "C", "D", "E"}) {
                auto *option = new QuestionOption;
                option->optName = QString::fromLatin1(letter);
                question->options << option;
            }
            group->queList << question;
        }
        delete group;
        // The type record belongs to the type map and outlives every group.
        QCOMPARE(type.queTypeId, 3);
    }
}

class RecordSender : public QObject
{
    Q_OBJECT
signals:
    void sendGroups(QList<MainQuestion *> groups);
    void sendRow(SqliteData *row);
};

void TestQuestionRecords::recordsTravelThroughQueuedSignals()
{
    // Calling registration twice must be harmless.
    registerQuestionRecordTypes();
    registerQuestionRecordTypes();

    RecordSender sender;
    QList<MainQuestion *> received;
    SqliteData *receivedRow = nullptr;
    QObject receiver;
    // A queued connection copies its arguments through the meta-type system, so the pointer types
    // must be registered for delivery.
    connect(&sender, &RecordSender::sendGroups, &receiver, [&](QList<MainQuestion *> groups) { received = groups; },
            Qt::QueuedConnection);
    connect(&sender, &RecordSender::sendRow, &receiver, [&](SqliteData *row) { receivedRow = row; },
            Qt::QueuedConnection);

    auto *group = new MainQuestion;
    group->cateListId = 7;
    auto *row = new SqliteData;
    row->value1 = QStringLiteral("第一章");
    // Only pointers are sent, and the objects now belong to the receiving side, which deletes them
    // at the end.
    emit sender.sendGroups({group});
    emit sender.sendRow(row);
    // Queued calls run when the event loop turns, which the QTRY macros do while waiting up to
    // kEventWaitMs.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, kEventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(receivedRow, kEventWaitMs);
    QCOMPARE(received.first()->cateListId, 7);
    QCOMPARE(receivedRow->value1, QStringLiteral("第一章"));
    qDeleteAll(received);
    delete receivedRow;
}

QTEST_GUILESS_MAIN(TestQuestionRecords)
#include "TestQuestionRecords.moc"
