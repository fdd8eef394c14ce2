/*
 * Serves QSqlQuery's moves from m_values and steps the engine through gotoNext only when the
 * wanted row is not yet held. resetCache must run for each execution before any fetch.
 */
#include "VSqliteCipherCachedResult.h"

VSqliteCipherCachedResult::VSqliteCipherCachedResult(const QSqlDriver *driver)
    : QSqlResult(driver)
{
}

void VSqliteCipherCachedResult::resetCache(int columnCount)
{
    m_columnCount = qMax(columnCount, 0);
    m_cachedRows = 0;
    // Read only here, so setForwardOnly after exec takes effect at the next exec.
    m_forwardOnly = isForwardOnly();
    m_engineDone = false;
    m_values.clear();
    if (m_forwardOnly)
        m_values.resize(m_columnCount);
}

QVariant VSqliteCipherCachedResult::data(int column)
{
    const int index = valueIndex(column);
    return index < 0 ? QVariant() : m_values.at(index);
}

bool VSqliteCipherCachedResult::isNull(int column)
{
    const int index = valueIndex(column);
    return index < 0 || m_values.at(index).isNull();
}

bool VSqliteCipherCachedResult::fetch(int row)
{
    if (!isActive() || row < 0)
        return false;
    if (row == at())
        return true;
    // One row is kept, so there is no going back. From row 2, fetch(5) steps over rows 3 and 4
    // with index -1 and reads row 5 into slot 0.
    if (m_forwardOnly) {
        if (row < at() || at() == QSql::AfterLastRow)
            return false;
        for (int skipped = at() + 1; skipped < row; ++skipped) {
            if (!stepEngine(-1))
                return false;
        }
        if (!stepEngine(0))
            return false;
        setAt(row);
        return true;
    }
    // With 1 row cached, fetch(3) caches rows 1 to 3; moving back later reads the cache alone.
    while (m_cachedRows <= row) {
        if (!cacheNextRow())
            return false;
    }
    setAt(row);
    return true;
}

bool VSqliteCipherCachedResult::fetchNext()
{
    return fetch(at() + 1);
}

bool VSqliteCipherCachedResult::fetchPrevious()
{
    return fetch(at() - 1);
}

bool VSqliteCipherCachedResult::fetchFirst()
{
    return fetch(0);
}

bool VSqliteCipherCachedResult::fetchLast()
{
    if (!isActive())
        return false;
    if (m_forwardOnly) {
        if (at() == QSql::AfterLastRow)
            return false;
        int last = at();
        // Each row overwrites slot 0, and the failing step at the end reads nothing, so the last
        // row stays.
        while (stepEngine(0))
            ++last;
        if (last < 0)
            return false;
        setAt(last);
        return true;
    }
    while (cacheNextRow()) {
    }
    if (m_cachedRows == 0)
        return false;
    setAt(m_cachedRows - 1);
    return true;
}

bool VSqliteCipherCachedResult::stepEngine(int index)
{
    if (m_engineDone)
        return false;
    if (!gotoNext(m_values, index)) {
        m_engineDone = true;
        return false;
    }
    return true;
}

bool VSqliteCipherCachedResult::cacheNextRow()
{
    if (m_engineDone)
        return false;
    const int start = m_cachedRows * m_columnCount;
    // With 3 columns and 2 rows cached, the vector grows from 6 to 9, and shrinks back if no row
    // comes.
    m_values.resize(start + m_columnCount);
    if (!stepEngine(start)) {
        m_values.resize(start);
        return false;
    }
    ++m_cachedRows;
    return true;
}

int VSqliteCipherCachedResult::valueIndex(int column) const
{
    if (column < 0 || column >= m_columnCount || at() < 0)
        return -1;
    // Row 2, column 1 of a 3-column cache sits at index 7.
    const int index = m_forwardOnly ? column : at() * m_columnCount + column;
    return index < m_values.size() ? index : -1;
}
