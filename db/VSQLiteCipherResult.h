#ifndef VSQLITECIPHERRESULT_H
#define VSQLITECIPHERRESULT_H

#include "db/VSqliteCipherCachedResult.h"

#include <QMetaType>
#include <QSqlRecord>

#include <sqlite3.h>

class VSQLiteCipherDriver;

Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt *)
Q_DECLARE_METATYPE(sqlite3_stmt *)

// One statement of a VSQLiteCipherDriver connection. exec() makes the first
// engine step itself, so that errors show at once and the column record exists
// even for an empty result; that row is handed to the cache on the first fetch.
class VSQLiteCipherResult : public VSqliteCipherCachedResult
{
public:
    explicit VSQLiteCipherResult(const VSQLiteCipherDriver *driver);
    ~VSQLiteCipherResult() override;

    // The prepared statement under the type name "sqlite3_stmt*"; null when none.
    QVariant handle() const override;

protected:
    bool exec() override;
    bool prepare(const QString &query) override;
    bool reset(const QString &query) override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    void detachFromResultSet() override;
    bool gotoNext(ValueCache &values, int index) override;

private:
    friend class VSQLiteCipherDriver;

    const VSQLiteCipherDriver *cipherDriver() const;
    sqlite3 *connection() const;
    // Finalises the statement; the driver calls it under its lock when closing.
    void releaseStatement();
    void clearStatement();
    bool bindValues(const QVector<QVariant> &values);
    bool fetchRow(ValueCache &values, int index, bool firstFetch);
    void readRow(ValueCache &values, int index);
    void buildColumnRecord(bool onRow);
    QSqlError statementError(const char *driverText, int code) const;

    sqlite3_stmt *m_statement = nullptr;
    bool m_firstStepResult = false;
    bool m_firstRowPending = false;
    QSqlRecord m_columns;
    ValueCache m_firstRow;
};

#endif // VSQLITECIPHERRESULT_H
