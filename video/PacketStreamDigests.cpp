/*
 * Keeps one MD5 per stream, all created by the constructor, and folds each payload into its
 * stream's hash after its length as four little-endian bytes. The length prefix marks packet
 * boundaries, so the payloads "ab","c" and "a","bc" give different digests.
 */
#include "PacketStreamDigests.h"

#include <QtEndian>

PacketStreamDigests::PacketStreamDigests(int streams)
{
    for (int i = 0; i < streams; ++i)
        m_hashes.push_back(std::make_unique<QCryptographicHash>(QCryptographicHash::Md5));
}

void PacketStreamDigests::add(int stream, const quint8 *payload, int size)
{
    // Unknown stream indices and empty payloads are ignored; no hash is ever added after
    // construction.
    if (stream < 0 || size_t(stream) >= m_hashes.size() || payload == nullptr || size <= 0)
        return;
    const quint32 length = qToLittleEndian(quint32(size));
    m_hashes[size_t(stream)]->addData(reinterpret_cast<const char *>(&length), int(sizeof length));
    m_hashes[size_t(stream)]->addData(reinterpret_cast<const char *>(payload), size);
}

QList<QByteArray> PacketStreamDigests::results() const
{
    QList<QByteArray> digests;
    for (const auto &hash : m_hashes)
        digests << hash->result();
    return digests;
}
