/*
 * Runs one screen's database task on a worker thread and carries every record the task yields back
 * to the thread that owns the worker. run() picks a loader by task code; the loaders, and the
 * singleton's row signals relayed to the worker whose thread emits them, wrap each outgoing signal
 * in a Delivery that pairs an emitting closure with a deleting one. hold() gathers these into
 * m_batch, enqueue() moves a finished batch into m_pending under m_mutex with a rising serial and
 * posts one queued deliverBatch call, and finishTask() closes the task with either the last batch
 * or the error. cancel() waits for the thread and runs the discard closures of whatever is still
 * pending.
 */
#include "DataToUiThreadClass.h"

#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"

#include <QMutexLocker>
#include <QPointer>

#include <utility>

DataToUiThreadClass::DataToUiThreadClass()
{
    // A function-local static initializer runs once per process and is thread-safe under C++11, so
    // only the first worker constructed makes the relay connections, however many screens create
    // workers.
    static const bool relayed = (relaySqliteSignals(), true);
    Q_UNUSED(relayed)
}

DataToUiThreadClass::~DataToUiThreadClass()
{
    // Waits for the thread and discards pending batches before the members go away, so no running
    // task touches a destroyed object and no queued record leaks.
    cancel();
}

DataToUiThreadClass *DataToUiThreadClass::runningWorker()
{
    // This works because the worker is itself the QThread: while run() executes, currentThread()
    // is this object; on the GUI thread or any other thread the cast yields null.
    return qobject_cast<DataToUiThreadClass *>(QThread::currentThread());
}

void DataToUiThreadClass::relaySqliteSignals()
{
    // The query methods emit their rows as signals of the singleton, which every screen could
    // hear. One set of direct connections, made once and held by the singleton itself, hands
    // each row to the worker whose thread emitted it; rows emitted elsewhere are not touched.
    // Nothing here belongs to a worker, so a screen destroying its worker never races with
    // another worker's rows.
    SqliteClass *db = SqliteClass::instance();
    // The singleton is the context object and the connection is direct, so the lambda runs on the
    // emitting thread, where runningWorker() can find that thread's worker.
    connect(
        db, &SqliteClass::sendQuestionTest, db,
        [](QList<MainQuestion *> list) {
            // A row emitted on a thread that is not a worker is not taken over here; the list's
            // records are deleted only if their delivery is dropped.
            if (DataToUiThreadClass *worker = runningWorker())
                worker->hold([worker, list] { emit worker->sendQuestionTest(list); }, [list] { qDeleteAll(list); });
        },
        Qt::DirectConnection);
    connect(
        db, &SqliteClass::sendTalkQuesion, db,
        [](int radiomul, QList<MainQuestion *> list) {
            if (DataToUiThreadClass *worker = runningWorker())
                worker->hold([worker, radiomul, list] { emit worker->sendTalkQuesion(radiomul, list); },
                             [list] { qDeleteAll(list); });
        },
        Qt::DirectConnection);
    connect(
        db, &SqliteClass::sendQuickQuestion, db,
        [](MainQuestion *record) {
            if (DataToUiThreadClass *worker = runningWorker())
                worker->hold([worker, record] { emit worker->sendQuickQuestion(record); }, [record] { delete record; });
        },
        Qt::DirectConnection);
    connect(
        db, &SqliteClass::sendQuestionBycateIdBycount, db,
        [](QList<MainQuestion *> list, int offset, int count) {
            if (DataToUiThreadClass *worker = runningWorker())
                worker->hold(
                    [worker, list, offset, count] { emit worker->sendQuestionBycateIdBycount(list, offset, count); },
                    [list] { qDeleteAll(list); });
        },
        Qt::DirectConnection);
    relayIndexedRecord(&SqliteClass::sendNewKnowQuestion, &DataToUiThreadClass::sendNewKnowQuestion);
    relayIndexedRecord(&SqliteClass::sendCollectoQuestion, &DataToUiThreadClass::sendCollectoQuestion);
    relayIndexedRecord(&SqliteClass::sendErrorQuestion, &DataToUiThreadClass::sendErrorQuestion);
    relayIndexedRecord(&SqliteClass::sendNoteQuestion, &DataToUiThreadClass::sendNoteQuestion);
    connect(
        db, &SqliteClass::sendClearQuestions, db,
        [](int total, int done) {
            // Progress skips the batch and is queued at once, with no discard closure because it
            // carries no records.
            if (DataToUiThreadClass *worker = runningWorker())
                worker->sendNow([worker, total, done] { emit worker->sendClearQuestions(total, done); });
        },
        Qt::DirectConnection);
    connect(
        db, &SqliteClass::sendCopyTable, db,
        [](int total, int index, const QString &text) {
            if (DataToUiThreadClass *worker = runningWorker())
                worker->sendNow([worker, total, index, text] { emit worker->sendCopyTable(total, index, text); });
        },
        Qt::DirectConnection);
}

// Gives the four (int, record) signals one lambda; the member pointer `to` picks which of the
// worker's overloaded signals gets emitted.
void DataToUiThreadClass::relayIndexedRecord(void (SqliteClass::*from)(int, MainQuestion *),
                                             void (DataToUiThreadClass::*to)(int, MainQuestion *))
{
    SqliteClass *db = SqliteClass::instance();
    connect(
        db, from, db,
        [to](int index, MainQuestion *record) {
            if (DataToUiThreadClass *worker = runningWorker())
                worker->hold([worker, to, index, record] { emit(worker->*to)(index, record); },
                             [record] { delete record; });
        },
        Qt::DirectConnection);
}

void DataToUiThreadClass::setTask(int task, int id)
{
    this->task = task;
    this->id = id;
}

void DataToUiThreadClass::setPageTask(int task, int cateId, int offset, int count)
{
    this->task = task;
    pageCateId = cateId;
    pageOffset = offset;
    pageCount = count;
}

void DataToUiThreadClass::setSearchTask(int task, const QString &keyword)
{
    this->task = task;
    this->keyword = keyword;
}

void DataToUiThreadClass::setClearTask(int task, int cateId, const QString &flags)
{
    this->task = task;
    // The clear task keeps its category in id, which run() passes to clearCategoryRecords.
    id = cateId;
    clearFlags = flags;
}

void DataToUiThreadClass::setTypeCountTask(int task, const QList<ExamPartData *> &parts)
{
    this->task = task;
    this->parts = parts;
}

void DataToUiThreadClass::setTypeList(const QList<int> &types)
{
    typeList = types;
}

void DataToUiThreadClass::setUpgradeTask(int task, const QString &bankPath, const QString &referencePath)
{
    this->task = task;
    this->bankPath = bankPath;
    this->referencePath = referencePath;
}

QString DataToUiThreadClass::lastError() const
{
    {
        // The inner scope releases the lock before the singleton is asked; a failure text stored
        // by finishTask takes precedence.
        QMutexLocker locker(&m_mutex);
        if (!m_lastError.isEmpty())
            return m_lastError;
    }
    return SqliteClass::instance()->lastError();
}

void DataToUiThreadClass::cancel()
{
    // Order matters: the flag makes hold() and finishTask() discard instead of enqueue, wait()
    // ensures no enqueue can come after, and only then is m_pending emptied; queued deliverBatch
    // calls that still run find it empty and return.
    requestInterruption();
    wait();
    QList<Batch> dropped;
    {
        QMutexLocker locker(&m_mutex);
        // The list is swapped out under the lock and discarded outside it, so the discard closures
        // run without m_mutex held.
        dropped.swap(m_pending);
    }
    for (const Batch &batch : qAsConst(dropped))
        discard(batch.deliveries);
}

void DataToUiThreadClass::setBatchLimits(int signalCount, int milliseconds)
{
    m_batchSignals = signalCount;
    m_batchMilliseconds = milliseconds;
}

void DataToUiThreadClass::hold(std::function<void()> deliver, std::function<void()> discard)
{
    // A task being stopped keeps nothing: its records are deleted at once.
    if (stopping()) {
        discard();
        return;
    }
    // The timer measures the age of the oldest delivery in the batch, so it restarts only when the
    // batch becomes non-empty.
    if (m_batch.isEmpty())
        m_batchAge.start();
    m_batch.append({std::move(deliver), std::move(discard)});
    // Checked only as a delivery arrives: with limits 200 and 50, the 200th signal, or the first
    // to come 50 ms after the batch's first, sends the batch. A non-streaming task keeps
    // everything for finishTask.
    if (m_streaming && (m_batch.size() >= m_batchSignals || m_batchAge.elapsed() >= m_batchMilliseconds))
        enqueue(std::exchange(m_batch, {}));
}

void DataToUiThreadClass::sendNow(std::function<void()> deliver)
{
    if (!stopping())
        enqueue({{std::move(deliver), {}}});
}

void DataToUiThreadClass::finishTask(int result, const Finishing &finishing)
{
    // The batch is taken first so that every path below either enqueues it or discards it, and
    // m_batch starts empty for the next task.
    QList<Delivery> last = std::exchange(m_batch, {});
    if (stopping()) {
        discard(last);
        return;
    }
    // On failure the unsent records of the last batch are deleted, and sendTaskError followed by
    // finishing(-1) are queued in their place; any non-zero code is reported as -1.
    if (result != 0) {
        discard(last);
        last.clear();
        // Taken at once: another thread's failure may overwrite the database's text later.
        const QString error = SqliteClass::instance()->lastError();
        {
            QMutexLocker locker(&m_mutex);
            m_lastError = error;
        }
        const int failedTask = task;
        last.append({[this, failedTask, error] { emit sendTaskError(failedTask, error); }, {}});
        result = -1;
    }
    // Finishing goes last in the same batch, so the screen gets it in the same event-loop turn,
    // after the final records.
    if (finishing)
        last.append({[finishing, result] { finishing(result); }, {}});
    enqueue(last);
}

void DataToUiThreadClass::enqueue(const QList<Delivery> &deliveries)
{
    // An empty list would post a call that delivers nothing.
    if (deliveries.isEmpty())
        return;
    quint64 serial = 0;
    {
        QMutexLocker locker(&m_mutex);
        // Serials rise in enqueue order and m_pending keeps that order, so deliverBatch can stop
        // at the first batch newer than its own.
        serial = m_nextSerial++;
        m_pending.append({serial, deliveries});
    }
    // One queued call per batch, run on the thread that owns this object; dropped with this
    // object if it goes first, in which case cancel() has deleted the records.
    QMetaObject::invokeMethod(
        this, [this, serial] { deliverBatch(serial); }, Qt::QueuedConnection);
}

void DataToUiThreadClass::deliverBatch(quint64 serial)
{
    // Normally just batch `serial` goes out; also the rest of an earlier one when a slot's
    // nested event loop runs this turn while that batch is still going out. The signals
    // stay queued until each is emitted: a slot may cancel the task or delete its screen,
    // and with it this object, and cancel() must still find the rest.
    const QPointer<DataToUiThreadClass> alive(this);
    // Checked before each delivery: if a slot deleted this object, the loop ends without touching
    // freed members.
    while (alive) {
        Delivery next;
        {
            QMutexLocker locker(&m_mutex);
            // A newer batch has its own queued call pending and waits for it.
            if (m_pending.isEmpty() || m_pending.first().serial > serial)
                return;
            QList<Delivery> &deliveries = m_pending.first().deliveries;
            // Taking one delivery at a time under the lock and emitting it outside the lock keeps
            // the rest in m_pending, where a cancel() called from a slot can discard them.
            next = deliveries.takeFirst();
            if (deliveries.isEmpty())
                m_pending.removeFirst();
        }
        next.deliver();
    }
}

void DataToUiThreadClass::discard(const QList<Delivery> &deliveries)
{
    for (const Delivery &delivery : deliveries) {
        // Progress deliveries carry no discard closure.
        if (delivery.discard)
            delivery.discard();
    }
}

// Codes 7, 8, 16, 17 and 18 are the paper tasks that run() sends to the random, chosen and
// paper-part loaders; they hold their records until the end.
bool DataToUiThreadClass::isExamPaper(int code)
{
    switch (code) {
    case 7:
    case 8:
    case 16:
    case 17:
    case 18:
        return true;
    default:
        return false;
    }
}

void DataToUiThreadClass::run()
{
    // This program's own reads and clears hold the bank's lock too; a save made on the window's
    // thread meanwhile waits for them instead of being told another program holds the bank.
    const VSQLiteCipherDriver::OwnLockHolder ownLock;
    // A paper is shown only whole, so its parts wait for the last one.
    m_streaming = !isExamPaper(task);
    SqliteClass *db = SqliteClass::instance();
    switch (task) {
    case 1:
        loadChapterQuestions();
        break;
    case 3:
        finishTask(db->loadErrorQuestions(), [this](int result) { emit sendErrorQuestion(result); });
        break;
    case 4:
        finishTask(db->loadCollectionQuestions(), [this](int result) { emit sendMarkQuestion(result); });
        break;
    case 5:
        finishTask(db->loadNoteQuestions(), [this](int result) { emit sendNoteQuestion(result); });
        break;
    case 6:
        loadSearchHits();
        break;
    case 7:
        loadRandomParts(false);
        break;
    case 8:
        loadRandomParts(true);
        break;
    case 10:
        finishTask(db->loadNewKnowQuestions(), [this](int result) { emit sendNewKnowQuestion(result); });
        break;
    case 12:
        finishTask(db->loadQuickQuestions(id), [this](int result) { emit sendSqliteClass(result); });
        break;
    case 13: {
        const int offset = pageOffset;
        const int count = pageCount;
        // On failure the screen gets an empty list with the requested offset and count; on success
        // only the rows the singleton emitted arrive, with no further signal.
        finishTask(db->loadCategoryQuestionPage(pageCateId, offset, count), [this, offset, count](int result) {
            if (result != 0)
                emit sendQuestionBycateIdBycount({}, offset, count);
        });
        break;
    }
    case 14:
        loadAnswerHistory();
        break;
    case 15:
        loadAllCategories();
        break;
    case 16:
        loadPaperParts(false);
        break;
    case 17:
        loadPaperParts(true);
        break;
    case 18:
        loadChosenParts();
        break;
    case 20:
        finishTask(db->clearCategoryRecords(clearFlags, id), [this](int result) { emit sendSqliteClass(result); });
        break;
    case 21:
        finishTask(db->upgradeDatabase(bankPath, referencePath), [this](int result) { emit sendSqliteClass(result); });
        break;
    case 22:
        finishTask(db->loadQuestionTest(id), [this](int result) {
            if (result != 0)
                emit sendQuestionTest({});
        });
        break;
    default:
        // 0, 2 and unknown codes run nothing and emit nothing.
        break;
    }
}

void DataToUiThreadClass::loadChapterQuestions()
{
    QList<MainQuestion *> groups;
    const int result = SqliteClass::instance()->getQuestionGroupsByCategory(groups, id);
    // The groups come back through the out list rather than as a relayed signal, so they are held
    // here on success and deleted on failure.
    if (result == 0)
        hold([this, groups] { emit sendQuestion(0, groups); }, [groups] { qDeleteAll(groups); });
    else
        qDeleteAll(groups);
    finishTask(result, [this](int result) {
        if (result != 0)
            emit sendQuestion(result, {});
    });
}

void DataToUiThreadClass::loadSearchHits()
{
    QList<SqliteData *> hits;
    const int result = SqliteClass::instance()->searchQuestions(keyword, hits);
    // Hits are held even when the search failed; finishTask then discards the last batch, but
    // batches that already streamed still arrive.
    for (SqliteData *hit : qAsConst(hits))
        hold([this, hit] { emit sendFindQuestion(hit); }, [hit] { delete hit; });
    finishTask(result, [this](int result) { emit sendFindQuestions(result); });
}

void DataToUiThreadClass::loadRandomParts(bool lessonBank)
{
    SqliteClass *db = SqliteClass::instance();
    int result = 0;
    for (const ExamPartData *part : qAsConst(parts)) {
        // A cancel between parts skips the remaining parts; finishTask then drops everything.
        if (stopping())
            break;
        const int count = part->count;
        const int type = part->queTypeId;
        // Group types and single questions use different readers, and lessonBank picks the Vt
        // variant of each; their records come back as relayed singleton signals held in the batch.
        if (SqliteClass::isGroupType(type))
            result = lessonBank ? db->loadRandomVtGroups(count, type) : db->loadRandomGroups(count, type);
        else
            result = lessonBank ? db->loadRandomVtQuestions(count, type) : db->loadRandomQuestions(count, type);
        // The first failing part ends the loop; because papers never stream, finishTask then
        // discards every part read so far.
        if (result != 0)
            break;
    }
    finishTask(result, [this](int result) { emit sendTalkError(result); });
}

void DataToUiThreadClass::loadChosenParts()
{
    SqliteClass *db = SqliteClass::instance();
    int result = 0;
    for (const ExamPartData *part : qAsConst(parts)) {
        if (stopping())
            break;
        result = db->loadRandomChosenQuestions(part->count, part->queTypeId);
        if (result != 0)
            break;
    }
    finishTask(result, [this](int result) { emit sendTalkError(result); });
}

void DataToUiThreadClass::loadPaperParts(bool secret)
{
    SqliteClass *db = SqliteClass::instance();
    int result = 0;
    for (const int type : qAsConst(typeList)) {
        if (stopping())
            break;
        // secret picks the Mj reader (task 17) over the Yt one (task 16), with id as the paper.
        result = secret ? db->loadMjGroups(id, type) : db->loadYtGroups(id, type);
        if (result != 0)
            break;
    }
    finishTask(result, [this](int result) { emit sendTalkError(result); });
}

void DataToUiThreadClass::loadAnswerHistory()
{
    SqliteClass *db = SqliteClass::instance();
    QList<SqliteData *> rows;
    int result = db->getRecentCategories(rows);
    // Each row needs three more reads; a failure ends the loop with a non-zero result, while
    // stopping() ends it with the result still 0, and finishTask then drops the batch.
    for (int i = 0; result == 0 && i < rows.size() && !stopping(); ++i) {
        SqliteData *row = rows.at(i);
        SqliteData *summary = nullptr;
        if (db->getCategorySummary(summary, row->value1.toInt()) != 0) {
            result = -1;
            break;
        }
        // A null summary leaves the row's value6..value8 and time as they were read.
        if (summary) {
            row->value6 = summary->value3; // questions
            row->value7 = summary->value4; // right
            row->value8 = summary->value5; // answered
            row->time = summary->time;
            delete summary;
        }
        QString parentName;
        if (db->getCategoryName(parentName, row->value4.toInt()) != 0) {
            result = -1;
            break;
        }
        QString questionText;
        result = db->getQuestionText(questionText, row->value3.toInt());
        if (result != 0)
            break;
        hold([this, i, row, parentName,
              questionText] { emit sendtQueLogAnswerHistory(i, row, parentName, questionText); },
             [row] { delete row; });
        // Nulling the slot marks the row as handed to the batch, so the qDeleteAll below skips it,
        // because deleting null does nothing.
        rows[i] = nullptr;
    }
    // The rows that were not handed out are nobody else's.
    qDeleteAll(rows);
    finishTask(result, [this](int result) { emit sendSqliteClass(result); });
}

void DataToUiThreadClass::loadAllCategories()
{
    SqliteClass *db = SqliteClass::instance();
    // A level is taken apart for its ids before it is held: from then on its records are
    // the receiver's, and the walk never reads them again.
    const auto idsOf = [](const QList<SqliteData *> &rows) {
        QList<int> ids;
        for (const SqliteData *row : rows)
            ids.append(row->value1.toInt());
        return ids;
    };
    const auto holdLevel = [this](int level, int top, int chapter, const QList<SqliteData *> &rows) {
        hold([this, level, top, chapter, rows] { emit sendAlltCate(level, top, chapter, rows); },
             [rows] { qDeleteAll(rows); });
    };

    QList<SqliteData *> tops;
    int result = db->getChildCategoriesWithChoose(tops, 0);
    const QList<int> topIds = idsOf(tops);
    // The top level goes out whatever its read returned; a deeper level whose read failed
    // does not, and the walk ends there.
    holdLevel(1, 0, 0, tops);
    // Indices i and j go out with each level so the page can place the list; for example, the
    // sections of the second chapter of the first top arrive as level 3, top 0, chapter 1.
    for (int i = 0; result == 0 && i < topIds.size() && !stopping(); ++i) {
        QList<SqliteData *> chapters;
        result = db->getChildCategoriesWithChoose(chapters, topIds.at(i));
        if (result != 0) {
            qDeleteAll(chapters);
            break;
        }
        const QList<int> chapterIds = idsOf(chapters);
        holdLevel(2, i, 0, chapters);
        for (int j = 0; j < chapterIds.size() && !stopping(); ++j) {
            QList<SqliteData *> sections;
            result = db->getChildCategoriesWithStats(sections, chapterIds.at(j));
            if (result != 0) {
                qDeleteAll(sections);
                // This breaks only the inner loop; the outer loop's result == 0 test then ends the
                // walk.
                break;
            }
            holdLevel(3, i, j, sections);
        }
    }
    if (result != 0)
        qDebug("%s", qPrintable(db->lastError()));
    // Level 4 closes the tree also after a failure, so the page stops waiting.
    finishTask(result, [this](int) { emit sendAlltCate(4, 0, 0, {}); });
}
