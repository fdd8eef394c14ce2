#ifndef ITEMPOINTER_H
#define ITEMPOINTER_H

#include <QVariant>
#include <QtGlobal>

// List models hand their row records to delegates and pages as the record's
// address in an item-data role. The address travels as a full pointer-sized
// integer: a 32-bit int would cut 64-bit addresses short.
namespace ItemPointer
{
template <typename T> QVariant toVariant(const T *record)
{
    return QVariant::fromValue<qulonglong>(quintptr(record));
}

// Null for an invalid value, for example the item data of a row that does not exist.
template <typename T> T *fromVariant(const QVariant &value)
{
    return reinterpret_cast<T *>(quintptr(value.value<qulonglong>()));
}
} // namespace ItemPointer

#endif // ITEMPOINTER_H
