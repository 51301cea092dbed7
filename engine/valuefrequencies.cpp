#include "engine/valuefrequencies.h"

#include "engine/exactdecimal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

namespace Engine {

namespace {

quint64 hashOf(QByteArrayView value)
{
    // Eight bytes at a time, each step mixed by a multiplication; cells are short.
    const char *p = value.data();
    qsizetype n = value.size();
    quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(n);
    while (n >= 8) {
        quint64 v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        quint64 v = 0;
        std::memcpy(&v, p, std::size_t(n));
        h = (h ^ v) * 0x94D049BB133111EBull;
        h ^= h >> 29;
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    if (a.size() <= 8) {
        quint64 x = 0;
        quint64 y = 0;
        std::memcpy(&x, a.data(), std::size_t(a.size()));
        std::memcpy(&y, b.data(), std::size_t(b.size()));
        return x == y;
    }
    return std::memcmp(a.data(), b.data(), std::size_t(a.size())) == 0;
}

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

} // namespace

std::optional<std::vector<DistinctValue>> DistinctValues(const Listing &listing, int column,
                                                         std::span<const int> rows, bool skipEmpty,
                                                         const std::atomic<bool> *cancel)
{
    // A table for all values at once would not fit in the cache, and most of the time
    // would go into fetching its slots. So the values are hashed in one pass, spread over
    // partitions by the hash's top bits (keeping their order), and each partition is
    // counted in a table of its own.
    const std::size_t n = rows.size();
    int bits = 0;
    while (bits < 12 && (n >> bits) > 4096)
        ++bits;
    const std::size_t partitions = std::size_t(1) << bits;
    constexpr quint64 Skipped = 0; // the hash of a skipped value; a real hash of 0 becomes 1
    std::vector<quint64> hashes(n);
    std::vector<std::size_t> start(partitions + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if ((i & 0xFFFF) == 0 && cancelled(cancel))
            return std::nullopt;
        const QByteArrayView value = listing.storedBytes(rows[i], column);
        if (skipEmpty && value.isEmpty()) {
            hashes[i] = Skipped;
            continue;
        }
        const quint64 h = std::max<quint64>(1, hashOf(value));
        hashes[i] = h;
        ++start[bits ? (h >> (64 - bits)) + 1 : 1];
    }
    for (std::size_t p = 0; p < partitions; ++p)
        start[p + 1] += start[p];
    // Per partition, in order: (low half of the hash << 32) | position in rows.
    std::vector<quint64> items(start[partitions]);
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const quint64 h = hashes[i];
            if (h == Skipped)
                continue;
            items[next[bits ? h >> (64 - bits) : 0]++] = (h << 32) | quint64(i);
        }
    }
    hashes = {};

    std::vector<DistinctValue> distinct;
    struct Entry
    {
        quint32 hash;
        qint32 first;
        qint32 count;
    };
    std::vector<Entry> entries;
    std::vector<quint32> slots; // entry index + 1; 0 when free
    for (std::size_t p = 0; p < partitions; ++p) {
        if (cancelled(cancel))
            return std::nullopt;
        const std::size_t size = start[p + 1] - start[p];
        std::size_t slotCount = 16;
        while (slotCount < size * 2)
            slotCount *= 2;
        const std::size_t mask = slotCount - 1;
        slots.assign(slotCount, 0);
        entries.clear();
        for (std::size_t k = start[p]; k < start[p + 1]; ++k) {
            const auto hash = quint32(items[k] >> 32);
            const auto position = qint32(items[k] & 0xFFFFFFFFu);
            for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
                const quint32 slot = slots[at];
                if (slot == 0) {
                    slots[at] = quint32(entries.size() + 1);
                    entries.push_back(Entry{hash, position, 1});
                    break;
                }
                Entry &entry = entries[slot - 1];
                if (entry.hash == hash &&
                    sameBytes(listing.storedBytes(rows[std::size_t(entry.first)], column),
                              listing.storedBytes(rows[std::size_t(position)], column))) {
                    ++entry.count;
                    break;
                }
            }
        }
        for (const Entry &entry : entries)
            distinct.push_back(DistinctValue{entry.first, entry.count});
    }
    return distinct;
}

ValueFrequencies CountValues(const Listing &listing, int column, std::span<const int> rows,
                             const std::atomic<bool> *cancel)
{
    std::optional<std::vector<DistinctValue>> distinct =
        DistinctValues(listing, column, rows, false, cancel);
    if (!distinct)
        return {};
    // Most frequent first, ties by first occurrence: the values in order of first
    // occurrence, then a counting sort by count, which keeps that order among equals.
    const std::size_t n = rows.size();
    std::vector<qint32> countAt(n, 0);
    qint32 most = 0;
    for (const DistinctValue &d : *distinct) {
        countAt[std::size_t(d.first)] = d.count;
        most = std::max(most, d.count);
    }
    std::vector<std::size_t> next(std::size_t(most) + 2, 0); // per count, from the largest
    for (const DistinctValue &d : *distinct)
        ++next[std::size_t(most - d.count) + 1];
    for (std::size_t c = 1; c < next.size(); ++c)
        next[c] += next[c - 1];
    ValueFrequencies result;
    result.rows = qint64(n);
    result.values.resize(distinct->size());
    for (std::size_t i = 0; i < n; ++i) {
        if (const qint32 count = countAt[i])
            result.values[next[std::size_t(most - count)]++] = ValueFrequency{rows[i], count};
    }
    return result;
}

ValueFrequencies CountValues(const Listing &listing, int column)
{
    std::vector<int> rows(std::size_t(listing.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return CountValues(listing, column, rows);
}

qint64 ShareTenths(qint64 count, qint64 rows)
{
    if (rows <= 0)
        return 0;
    // count * 1000 / rows, a half rounded up (counts are never negative).
    const auto scaled = static_cast<UInt128>(count) * 2000;
    const auto whole = static_cast<UInt128>(rows);
    return qint64((scaled + whole) / (whole * 2));
}

std::string ShareText(qint64 count, qint64 rows)
{
    const qint64 tenths = ShareTenths(count, rows);
    return std::to_string(tenths / 10) + '.' + char('0' + tenths % 10);
}

} // namespace Engine
