#ifndef VSQLITECIPHERCACHEDRESULT_H
#define VSQLITECIPHERCACHEDRESULT_H

#include <QSqlResult>
#include <QVariant>
#include <QVector>

// Row cache for an engine that steps forward only. QSqlQuery may move back and
// forth, so every fetched row is kept in one flat vector (columns x rows); a
// forward-only query keeps just the current row. Rows beyond the cache are
// pulled from the engine through gotoNext, and once the engine reports the end
// it is never stepped again (a finished statement would start over).
class VSqliteCipherCachedResult : public QSqlResult
{
public:
    using ValueCache = QVector<QVariant>;

protected:
    explicit VSqliteCipherCachedResult(const QSqlDriver *driver);

    // Fetches the next engine row into values from index on; a negative index
    // steps over the row without storing it. False at the end or on an error.
    virtual bool gotoNext(ValueCache &values, int index) = 0;

    // Empties the cache and sizes its rows for the given number of columns. The
    // forward-only choice is taken from the result at this moment.
    void resetCache(int columnCount);

    QVariant data(int column) override;
    bool isNull(int column) override;
    bool fetch(int row) override;
    bool fetchNext() override;
    bool fetchPrevious() override;
    bool fetchFirst() override;
    bool fetchLast() override;

private:
    bool stepEngine(int index);
    bool cacheNextRow();
    int valueIndex(int column) const;

    ValueCache m_values;
    int m_columnCount = 0;
    int m_cachedRows = 0;
    bool m_forwardOnly = false;
    bool m_engineDone = false;
};

#endif // VSQLITECIPHERCACHEDRESULT_H
