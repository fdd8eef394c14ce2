#ifndef MEDIAN_H
#define MEDIAN_H

#include <QList>

#include <algorithm>

// The middle of the values once sorted (the upper one of an even count), which a single slow
// round cannot move; 0 when there are none.
template <typename T> T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? T() : values.at(values.size() / 2);
}

#endif // MEDIAN_H
