#include "engine/valuefrequencies.h"

#include "engine/exactdecimal.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace Engine {

quint64 ValueCounter::HashOf(QByteArrayView value)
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

void ValueCounter::reserve(std::size_t values)
{
    std::size_t slots = 16;
    while (slots < values * 2)
        slots *= 2;
    if (slots > m_slots.size())
        grow(slots);
    m_entries.reserve(values);
}

void ValueCounter::grow(std::size_t slotCount)
{
    std::vector<quint64> slots(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const quint64 hash = HashOf(m_entries[i].value);
        std::size_t at = hash & mask;
        while (slots[at] != 0)
            at = (at + 1) & mask;
        slots[at] = (hash & 0xFFFFFFFF00000000ull) | quint64(i + 1);
    }
    m_slots = std::move(slots);
}

void ValueCounter::add(QByteArrayView value, quint64 hash, int row)
{
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow(std::max<std::size_t>(16, m_slots.size() * 2));
    const std::size_t mask = m_slots.size() - 1;
    const quint64 tag = hash & 0xFFFFFFFF00000000ull;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const quint64 slot = m_slots[at];
        if (slot == 0) {
            m_slots[at] = tag | quint64(m_entries.size() + 1);
            m_entries.push_back(Entry{value, row, 1});
            return;
        }
        if ((slot & 0xFFFFFFFF00000000ull) == tag) {
            Entry &entry = m_entries[std::size_t(slot & 0xFFFFFFFFu) - 1];
            if (entry.value == value) {
                ++entry.count;
                return;
            }
        }
    }
}

ValueFrequencies CountValues(const Listing &listing, int column, std::span<const int> rows,
                             const std::atomic<bool> *cancel)
{
    ValueCounter counter;
    // Hashes are worked out a block ahead so that the table's slots can be fetched
    // meanwhile: a large column's table does not fit in the cache.
    constexpr std::size_t Block = 64;
    QByteArrayView values[Block];
    quint64 hashes[Block];
    for (std::size_t start = 0; start < rows.size(); start += Block) {
        if (cancel && (start & 0xFFFF) == 0 && cancel->load(std::memory_order_relaxed))
            return {};
        const std::size_t n = std::min(Block, rows.size() - start);
        for (std::size_t i = 0; i < n; ++i) {
            values[i] = listing.storedBytes(rows[start + i], column);
            hashes[i] = ValueCounter::HashOf(values[i]);
            counter.prefetch(hashes[i]);
        }
        for (std::size_t i = 0; i < n; ++i)
            counter.add(values[i], hashes[i], rows[start + i]);
    }
    ValueFrequencies result;
    result.rows = qint64(rows.size());
    const std::vector<ValueCounter::Entry> &entries = counter.entries();
    result.values.reserve(entries.size());
    for (const ValueCounter::Entry &entry : entries)
        result.values.push_back(ValueFrequency{entry.firstRow, entry.count});
    // Entries are in order of first occurrence; a stable sort keeps it among equal counts.
    std::stable_sort(
        result.values.begin(), result.values.end(),
        [](const ValueFrequency &a, const ValueFrequency &b) { return a.count > b.count; });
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
