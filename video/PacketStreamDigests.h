#ifndef PACKETSTREAMDIGESTS_H
#define PACKETSTREAMDIGESTS_H

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>

#include <memory>
#include <vector>

// One running MD5 per stream over the payloads of its packets, in their order, each with its
// size: two files whose streams give the same digests gave their decoders the same bytes.
// Empty packets carry nothing for a decoder and are left out.
class PacketStreamDigests
{
public:
    explicit PacketStreamDigests(int streams = 0);

    void add(int stream, const quint8 *payload, int size);
    // The digest of every stream so far, in stream order.
    QList<QByteArray> results() const;

private:
    std::vector<std::unique_ptr<QCryptographicHash>> m_hashes;
};

#endif // PACKETSTREAMDIGESTS_H
