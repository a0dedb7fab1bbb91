#include "Dataset.h"
#include "DatasetSort.h"
#include "KodyBledow.h"
#include "FilterExpression.h"
#include "SideBySide.h"
#include <QHash>
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace orven {

namespace {

int indexIn(const QVector<FieldDef>& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVector<QPair<int, bool>> resolveKeys(const QString& order, const QVector<FieldDef>& fields)
{
    QVector<QPair<int, bool>> out;
    for (const auto& [name, desc] : parseIndexFieldNames(order)) {
        const int i = indexIn(fields, name);
        if (i < 0)
            throw DbError(QStringLiteral("Nieznane pole \"%1\" w kolejności sortowania \"%2\".").arg(name, order));
        out.push_back({i, desc});
    }
    return out;
}

void checkIdentifier(const QString& name, const char* what)
{
    if (!isSqlIdentifier(name))
        throw DbError(QStringLiteral("Niedozwolona nazwa %1 w zapisie zmian: \"%2\".").arg(QLatin1String(what), name));
}

// Below this many rows a sort is not worth the threads it would start.
constexpr qsizetype kParallelRows = 20000;

int sortThreads(qsizetype rows)
{
    const unsigned hw = std::thread::hardware_concurrency();
    return rows < kParallelRows || hw < 2 ? 1 : (hw < 4 ? 2 : 4);
}

// f(lo, hi) over [0, n) in a few ranges side by side; f writes only its own rows.
template <typename F> void forChunks(qsizetype n, const F& f)
{
    const int parts = sortThreads(n);
    std::vector<std::function<void()>> tasks;
    for (int i = 0; i < parts; ++i)
        tasks.push_back([&f, lo = n * i / parts, hi = n * (i + 1) / parts] { f(lo, hi); });
    sideBySide(tasks);
}

// One column of the sort key, turned into cheap per-row keys once per sort so that
// 100 000 rows sort in milliseconds. The order is that of Value::compare
// (NULL first, numbers by value, temporal values by time, texts by comparePolish with
// case deciding between otherwise equal texts, as the database's PXW_PLK orders them);
// columns kept as whole Values fall back to Value::compare itself.
struct SortColumn {
    enum Kind { Exact, Float, Text, Ordinal, Generic } kind = Generic;
    int field = 0;
    bool desc = false;
    std::vector<char> isNull;
    std::vector<__int128> exact; // numbers scaled to the column's largest scale, times as ms
    std::vector<double> real;
    // Character ranks of every row, end to end, two bytes each, high byte first: one
    // memcmp orders two texts by their ranks.
    std::vector<unsigned char> text;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> span;
    // The first ranks after the part every text of the column shares, as one number:
    // most comparisons end on it without touching the texts.
    std::vector<unsigned __int128> prefix;
    std::vector<std::uint32_t> ordinal; // Ordinal: place of the row's text among the column's distinct texts
    std::vector<std::uint32_t> rank; // Text: rank of each character

    // Built again in place for every sort: the vectors keep their memory between sorts.
    // Values of NULL rows are left as they are; compare() never reads them.
    void build(const RowStore& rows, int column, bool descending)
    {
        kind = Generic;
        field = column;
        desc = descending;
        prefix.clear();
        const qsizetype n = rows.size();
        const RowStore::Kind stored = rows.kind(field);
        if (stored == RowStore::Kind::Boolean || stored == RowStore::Kind::Whole)
            return; // Generic
        isNull.resize(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            isNull[size_t(i)] = rows.isNull(i, field);
        switch (stored) {
        case RowStore::Kind::Double:
            kind = Float;
            real.resize(size_t(n));
            for (qsizetype i = 0; i < n; ++i)
                real[size_t(i)] = isNull[size_t(i)] ? 0.0 : rows.real(i, field);
            break;
        case RowStore::Kind::Text: buildText(rows); break;
        default: {
            kind = Exact;
            exact.resize(size_t(n));
            int maxScale = 0;
            if (stored == RowStore::Kind::Numeric)
                for (qsizetype i = 0; i < n; ++i)
                    if (!isNull[size_t(i)])
                        maxScale = std::max(maxScale, rows.scale(i, field));
            for (qsizetype i = 0; i < n; ++i) {
                if (isNull[size_t(i)])
                    continue;
                __int128& x = exact[size_t(i)];
                switch (stored) {
                case RowStore::Kind::Numeric:
                    x = rows.integer(i, field);
                    for (int s = rows.scale(i, field); s < maxScale; ++s)
                        x *= 10;
                    break;
                case RowStore::Kind::Date: x = __int128(rows.julianDay(i, field)) * RowStore::kMsPerDay; break;
                case RowStore::Kind::Timestamp:
                    x = __int128(rows.julianDay(i, field)) * RowStore::kMsPerDay + rows.msecs(i, field);
                    break;
                case RowStore::Kind::Time: x = rows.msecs(i, field); break;
                default: x = rows.integer(i, field); break;
                }
            }
            break;
        }
        }
    }

    // comparePolish weighs character by character, then by length; rank the
    // characters that occur once with it and compare rank sequences.
    void buildText(const RowStore& rows)
    {
        kind = Text;
        const qsizetype n = rows.size();
        qsizetype first = 0;
        while (first < n && isNull[size_t(first)])
            ++first;
        const QStringView lead = first < n ? rows.text(first, field) : QStringView();
        // One pass finds the characters and the beginning every text shares with the
        // first (letters that differ only in case weigh the same).
        std::vector<char> seen(65536, 0);
        std::atomic<std::uint32_t> common = std::uint32_t(lead.size());
        std::mutex joining;
        forChunks(n, [&](qsizetype lo, qsizetype hi) {
            std::vector<char> mine(65536, 0);
            std::uint32_t shared = common;
            for (qsizetype i = lo; i < hi; ++i) {
                if (isNull[size_t(i)])
                    continue;
                const QStringView t = rows.text(i, field);
                for (QChar c : t)
                    mine[c.unicode()] = 1;
                std::uint32_t k = 0;
                const std::uint32_t m = std::min(shared, std::uint32_t(t.size()));
                while (k < m && (t[k] == lead[k] || t[k].toLower() == lead[k].toLower()))
                    ++k;
                shared = k;
            }
            std::uint32_t before = common;
            while (shared < before && !common.compare_exchange_weak(before, shared)) { }
            const std::lock_guard lock(joining);
            for (size_t c = 0; c < mine.size(); ++c)
                seen[c] |= mine[c];
        });
        std::vector<char16_t> chars;
        for (int c = 0; c < 65536; ++c)
            if (seen[size_t(c)])
                chars.push_back(char16_t(c));
        const auto cmpChar
            = [](char16_t a, char16_t b) { return comparePolish(QString(QChar(a)), QString(QChar(b)), true); };
        std::sort(chars.begin(), chars.end(), [&](char16_t a, char16_t b) { return cmpChar(a, b) < 0; });
        rank.assign(65536, 0);
        std::uint32_t r = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i > 0 && cmpChar(chars[i - 1], chars[i]) != 0)
                ++r;
            rank[chars[i]] = r;
        }
        if (buildOrdinals(rows, rank))
            return;
        span.resize(size_t(n));
        std::uint32_t at = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (isNull[size_t(i)])
                continue;
            const auto len = std::uint32_t(rows.text(i, field).size());
            span[size_t(i)] = {at, len};
            at += len;
        }
        text.resize(size_t(at) * 2);
        // The ranks after the shared beginning, plus one (0 past the end), as one number:
        // sixteen of a byte each when the column has under 255 ranks, else eight of two bytes.
        const bool withPrefix = chars.size() < 0xFFFF;
        const bool narrow = r + 1 < 255;
        const std::uint32_t width = narrow ? 8 : 16, count = narrow ? 16 : 8;
        if (withPrefix)
            prefix.assign(size_t(n), 0);
        const std::uint32_t from = common;
        forChunks(n, [&](qsizetype lo, qsizetype hi) {
            for (qsizetype i = lo; i < hi; ++i) {
                if (isNull[size_t(i)])
                    continue;
                const QStringView t = rows.text(i, field);
                unsigned char* out = text.data() + 2 * size_t(span[size_t(i)].first);
                for (QChar c : t) {
                    const std::uint32_t rc = rank[c.unicode()]; // below 65 536: one rank a distinct character
                    *out++ = static_cast<unsigned char>(rc >> 8);
                    *out++ = static_cast<unsigned char>(rc);
                }
                if (!withPrefix)
                    continue;
                unsigned __int128 p = 0;
                for (std::uint32_t k = 0; k < count; ++k) {
                    const qsizetype pos = qsizetype(from + k);
                    p = (p << width) | (pos < t.size() ? rank[t[pos].unicode()] + 1 : 0);
                }
                prefix[size_t(i)] = p;
            }
        });
    }

    // A column of few distinct texts (a commune, a status) is ranked once per distinct
    // text, so the sort compares integers instead of long common prefixes.
    bool buildOrdinals(const RowStore& rows, const std::vector<std::uint32_t>& rank)
    {
        const qsizetype n = rows.size();
        if (mostlyDistinct(rows))
            return false;
        QHash<QStringView, std::uint32_t> ids;
        std::vector<QStringView> distinct;
        ordinal.resize(size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            if (isNull[size_t(i)])
                continue;
            const QStringView t = rows.text(i, field);
            auto it = ids.find(t);
            if (it == ids.end()) {
                if (distinct.size() * 8 > size_t(n) + 64) {
                    ordinal.clear();
                    return false; // mostly distinct: compare rank sequences instead
                }
                it = ids.insert(t, std::uint32_t(distinct.size()));
                distinct.push_back(t);
            }
            ordinal[size_t(i)] = it.value();
        }
        const auto less = [&](QStringView x, QStringView y) {
            const qsizetype m = std::min(x.size(), y.size());
            for (qsizetype i = 0; i < m; ++i) {
                const std::uint32_t a = rank[x[i].unicode()], b = rank[y[i].unicode()];
                if (a != b)
                    return a < b;
            }
            if (x.size() != y.size())
                return x.size() < y.size();
            for (qsizetype i = 0; i < x.size(); ++i)
                if (x[i].isLower() != y[i].isLower())
                    return x[i].isLower();
            return x.compare(y) < 0;
        };
        std::vector<std::uint32_t> order(distinct.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = std::uint32_t(i);
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return less(distinct[a], distinct[b]); });
        std::vector<std::uint32_t> place(distinct.size());
        for (size_t i = 0; i < order.size(); ++i)
            place[order[i]] = std::uint32_t(i);
        for (qsizetype i = 0; i < n; ++i)
            if (!isNull[size_t(i)])
                ordinal[size_t(i)] = place[ordinal[size_t(i)]];
        kind = Ordinal;
        return true;
    }

    // A names or numbers column shows itself in its first rows: there, far more than
    // one text in eight is new. Only chooses the method; both order alike.
    bool mostlyDistinct(const RowStore& rows) const
    {
        constexpr qsizetype kSample = 2048;
        const qsizetype n = rows.size();
        if (n < 8 * kSample)
            return false;
        QSet<QStringView> seen;
        qsizetype taken = 0;
        for (qsizetype i = 0; i < n && taken < kSample; ++i) {
            if (isNull[size_t(i)])
                continue;
            seen.insert(rows.text(i, field));
            ++taken;
        }
        return seen.size() * 4 > taken;
    }

    // A number whose order is the column's order wherever two rows' numbers differ
    // (equal numbers decide nothing), NULL kept apart; descending turns both round.
    struct Head {
        unsigned __int128 value = 0;
        bool notNull = false;
    };
    Head head(int row) const
    {
        Head h;
        if (kind != Generic && !isNull[size_t(row)]) {
            h.notNull = true;
            switch (kind) {
            case Exact:
                h.value
                    = static_cast<unsigned __int128>(exact[size_t(row)]) ^ (static_cast<unsigned __int128>(1) << 127);
                break;
            case Ordinal: h.value = ordinal[size_t(row)]; break;
            case Text: h.value = prefix.empty() ? 0 : prefix[size_t(row)]; break;
            default: break; // Float: every row ties, the comparison decides
            }
        }
        if (desc) {
            h.value = ~h.value;
            h.notNull = !h.notNull;
        }
        return h;
    }

    int compare(const RowStore& rows, int a, int b) const
    {
        if (kind == Generic)
            return Value::compare(rows.value(a, field), rows.value(b, field));
        if (isNull[size_t(a)] || isNull[size_t(b)])
            return int(!isNull[size_t(a)]) - int(!isNull[size_t(b)]);
        switch (kind) {
        case Exact: return exact[size_t(a)] < exact[size_t(b)] ? -1 : (exact[size_t(b)] < exact[size_t(a)] ? 1 : 0);
        case Float: return real[size_t(a)] < real[size_t(b)] ? -1 : (real[size_t(b)] < real[size_t(a)] ? 1 : 0);
        case Ordinal:
            return ordinal[size_t(a)] < ordinal[size_t(b)] ? -1 : (ordinal[size_t(b)] < ordinal[size_t(a)] ? 1 : 0);
        default: {
            if (!prefix.empty() && prefix[size_t(a)] != prefix[size_t(b)])
                return prefix[size_t(a)] < prefix[size_t(b)] ? -1 : 1;
            const auto [sa, la] = span[size_t(a)];
            const auto [sb, lb] = span[size_t(b)];
            const std::uint32_t m = std::min(la, lb);
            if (m > 0) {
                const int r = std::memcmp(text.data() + 2 * size_t(sa), text.data() + 2 * size_t(sb), 2 * size_t(m));
                if (r != 0)
                    return r < 0 ? -1 : 1;
            }
            if (la != lb)
                return la < lb ? -1 : 1;
            // Same letters: case decides, lower case first, as the database orders
            // (comparePolish's last levels, without weighing the letters again).
            const QStringView x = rows.text(a, field), y = rows.text(b, field);
            for (qsizetype i = 0; i < x.size(); ++i)
                if (x[i].isLower() != y[i].isLower())
                    return x[i].isLower() ? -1 : 1;
            const int c = x.compare(y);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        }
    }
};

// Sorts runs side by side, then merges neighbours; a merge takes the left run's row on
// a tie, so the whole stays stable. The comparison only reads.
template <typename Less> void stableSortParallel(QVector<int>& view, std::vector<int>& spare, const Less& less)
{
    const qsizetype n = view.size();
    const int parts = sortThreads(n);
    if (parts == 1) {
        std::stable_sort(view.begin(), view.end(), less);
        return;
    }
    const auto bound = [&](int i) { return n * i / parts; }; // the runs forChunks sorts
    int* data = view.data();
    forChunks(n, [&](qsizetype lo, qsizetype hi) { std::stable_sort(data + lo, data + hi, less); });
    spare.resize(static_cast<size_t>(n));
    int* from = data;
    int* to = spare.data();
    for (int width = 1; width < parts; width *= 2) {
        std::vector<std::function<void()>> merges;
        for (int k = 0; k < parts; k += 2 * width) {
            const qsizetype lo = bound(k), mid = bound(std::min(k + width, parts)),
                            hi = bound(std::min(k + 2 * width, parts));
            merges.push_back([=, &less] { std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, less); });
        }
        sideBySide(merges);
        std::swap(from, to);
    }
    if (from != data)
        std::copy(from, from + n, data);
}

// One key per sort column, built side by side when there are many rows.
void buildSortColumns(const RowStore& rows, const QVector<QPair<int, bool>>& order, std::vector<SortColumn>& keys)
{
    keys.resize(size_t(order.size()));
    std::vector<std::function<void()>> tasks;
    for (qsizetype i = 0; i < order.size(); ++i)
        tasks.push_back([&, i] { keys[size_t(i)].build(rows, order[i].first, order[i].second); });
    if (sortThreads(rows.size()) == 1) {
        for (const auto& t : tasks)
            t();
    } else {
        sideBySide(tasks);
    }
}

// A stored value against a wanted one without building a Value for plain numbers and
// texts; anything else compares as Values do.
bool storedEquals(const RowStore& rows, qsizetype r, int col, const Value& want)
{
    if (want.isNull() || rows.isNull(r, col))
        return want.isNull() && rows.isNull(r, col);
    if (rows.kind(col) == RowStore::Kind::Integer && want.type() == FieldType::Integer)
        return rows.integer(r, col) == want.toInt64();
    if (rows.kind(col) == RowStore::Kind::Text && want.type() == FieldType::String)
        return rows.text(r, col) == want.toString();
    return sameValue(rows.value(r, col), want);
}

// True when the rows of `view` stand in the order the keys give already, rows of equal
// keys in ascending order as the stable sort leaves them: what a select that orders as
// the index gives. One pass comparing neighbours, far cheaper than building the keys.
bool alreadyOrdered(const RowStore& rows, const QVector<int>& view, const QVector<QPair<int, bool>>& keys)
{
    struct Key {
        int field;
        bool desc;
    };
    std::vector<Key> ks;
    for (const auto& [field, desc] : keys) {
        // Values kept whole may mix kinds and compare out of any one order: those sort.
        if (rows.kind(field) == RowStore::Kind::Whole || rows.kind(field) == RowStore::Kind::Boolean)
            return false;
        ks.push_back({field, desc});
    }
    const auto compareIn = [&](const Key& k, int a, int b) {
        const bool na = rows.isNull(a, k.field), nb = rows.isNull(b, k.field);
        if (na || nb)
            return int(!na) - int(!nb);
        switch (rows.kind(k.field)) {
        case RowStore::Kind::Integer:
        case RowStore::Kind::Date:
        case RowStore::Kind::Time:
        case RowStore::Kind::Timestamp: {
            const std::int64_t x = rows.integer(a, k.field), y = rows.integer(b, k.field);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case RowStore::Kind::Numeric: {
            __int128 x = rows.integer(a, k.field), y = rows.integer(b, k.field);
            for (int s = rows.scale(a, k.field); s < rows.scale(b, k.field); ++s)
                x *= 10;
            for (int s = rows.scale(b, k.field); s < rows.scale(a, k.field); ++s)
                y *= 10;
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case RowStore::Kind::Double: {
            const double x = rows.real(a, k.field), y = rows.real(b, k.field);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        default: return comparePolish(rows.text(a, k.field), rows.text(b, k.field), false); // as Value::compare
        }
    };
    for (qsizetype i = 1; i < view.size(); ++i) {
        const int a = view[i - 1], b = view[i];
        int c = 0;
        for (const Key& k : ks) {
            c = compareIn(k, a, b);
            if (c != 0) {
                c = k.desc ? -c : c;
                break;
            }
        }
        if (c > 0 || (c == 0 && a > b))
            return false;
    }
    return true;
}

} // namespace

// Kept between sorts, so that sorting again (on every refresh of a sorted list) fills
// memory that is already there instead of having fresh pages zeroed and faulted in.
struct Dataset::SortScratch {
    std::vector<SortColumn> columns;
    std::vector<int> spare; // the merge's second buffer
};

namespace {

// Rows in ascending order of their indices, sorted stably by the keys. Each row's head
// of the first key is taken once; rows compare by it and, where it ties, by the keys
// themselves, then by index: one pass of cheap comparisons in one thread.
void sortRows(QVector<int>& view, const RowStore& rows, const std::vector<SortColumn>& keys, std::vector<int>& spare)
{
    const auto order = [&](int a, int b) {
        for (const SortColumn& k : keys) {
            const int c = k.compare(rows, a, b);
            if (c != 0)
                return k.desc ? -c : c;
        }
        return 0;
    };
    const auto less = [&](int a, int b) { return order(a, b) < 0; };
    // Values compared as Values (mixed kinds) need not order transitively: such keys keep
    // the merge sort, whose answer does not depend on where the rows meet.
    if (std::any_of(keys.begin(), keys.end(), [](const SortColumn& k) { return k.kind == SortColumn::Generic; })) {
        stableSortParallel(view, spare, less);
        return;
    }
    struct Entry {
        unsigned __int128 head;
        int row;
        bool notNull;
    };
    std::vector<Entry> entries(size_t(view.size()));
    const SortColumn& first = keys.front();
    for (qsizetype i = 0; i < view.size(); ++i) {
        const SortColumn::Head h = first.head(view[i]);
        entries[size_t(i)] = {h.value, view[i], h.notNull};
    }
    const auto sameHead = [](const Entry& x, const Entry& y) { return x.notNull == y.notNull && x.head == y.head; };
    const auto byHead = [](const Entry& x, const Entry& y) {
        if (x.notNull != y.notNull)
            return y.notNull;
        return x.head != y.head ? x.head < y.head : x.row < y.row;
    };
    // Rows the select gave in this order already (a list the engine orders along an index).
    if (!std::is_sorted(entries.begin(), entries.end(), byHead))
        std::sort(entries.begin(), entries.end(), byHead);
    // Rows of one head are in index order: only a run whose rows differ beyond the head
    // (mostly a run of one text over and over) is sorted again by the keys themselves.
    for (auto from = entries.begin(); from != entries.end();) {
        auto to = from + 1;
        bool alike = true;
        for (; to != entries.end() && sameHead(*from, *to); ++to)
            alike = alike && order(from->row, to->row) == 0;
        if (!alike)
            std::stable_sort(from, to, [&](const Entry& x, const Entry& y) { return order(x.row, y.row) < 0; });
        from = to;
    }
    for (qsizetype i = 0; i < view.size(); ++i)
        view[i] = entries[size_t(i)].row;
}

} // namespace

QVector<int> sortedRowOrder(const RowStore& rows, const QVector<QPair<int, bool>>& columns)
{
    QVector<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<SortColumn> keys;
    buildSortColumns(rows, columns, keys);
    std::vector<int> spare;
    if (!keys.empty())
        sortRows(order, rows, keys, spare);
    return order;
}

QVector<QPair<QString, bool>> parseIndexFieldNames(const QString& order)
{
    QVector<QPair<QString, bool>> out;
    const QStringList parts = order.split(QLatin1Char(';'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString entry = parts[i].trimmed();
        if (entry.isEmpty()) {
            if (i == parts.size() - 1) // the closing ';' of the last entry, or an empty list
                continue;
            throw DbError(QStringLiteral("Pusta pozycja w kolejności sortowania \"%1\".").arg(order));
        }
        QString name = entry;
        bool desc = false;
        const int colon = int(entry.indexOf(QLatin1Char(':')));
        if (colon >= 0) {
            const QString dir = entry.mid(colon + 1).trimmed();
            name = entry.left(colon).trimmed();
            if (dir.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
                desc = true;
            else if (dir.compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
                throw DbError(
                    QStringLiteral("Nieznany kierunek \"%1\" w kolejności sortowania \"%2\".").arg(dir, order));
        }
        if (name.isEmpty())
            throw DbError(QStringLiteral("Brak nazwy pola w kolejności sortowania \"%1\".").arg(order));
        out.push_back({name, desc});
    }
    return out;
}

QString buildIndexFieldNames(const QVector<QPair<QString, bool>>& keys)
{
    QString s;
    for (const auto& [name, desc] : keys)
        s += name + (desc ? QStringLiteral(":D;") : QStringLiteral(":A;"));
    return s;
}

Dataset::Dataset(QObject* parent) : QObject(parent) { }

Dataset::~Dataset() = default;

void Dataset::setUpdateTable(const QString& table, const QStringList& keyFields)
{
    m_table = table;
    m_keys = keyFields;
}

[[noreturn]] void Dataset::raise(const DbError& e)
{
    emit errorOccurred(e.text());
    throw e;
}

void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void Dataset::checkActive() const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Zbiór danych nie jest otwarty."));
}

void Dataset::checkBrowse() const
{
    checkActive();
    if (m_state != State::Browse)
        throw DbError(QStringLiteral("Zbiór danych jest w trakcie edycji."));
}

void Dataset::checkBrowseMode()
{
    if (isEditing())
        post();
}

// ---------------------------------------------------------------------------
// Opening

void Dataset::load(ResultSet&& rs)
{
    RowStore store(rs.fields);
    store.reserve(rs.rows.size());
    for (const Row& r : rs.rows)
        store.append(r);
    rs.rows.clear();
    load(std::move(rs.fields), std::move(store));
}

void Dataset::load(QVector<FieldDef> fields, RowStore&& store)
{
    // Check the sort key and the filter against the new fields before anything changes.
    auto keys = resolveKeys(m_indexSpec, fields);
    std::shared_ptr<FilterExpression> expr;
    if (!m_filterText.trimmed().isEmpty())
        expr = std::make_shared<FilterExpression>(FilterExpression::parse(m_filterText, fields));

    for (FieldDef& f : fields) {
        const QString key = f.name.toUpper();
        if (m_labels.contains(key))
            f.displayLabel = m_labels.value(key);
        else if (f.displayLabel.isEmpty())
            f.displayLabel = f.name;
        if (m_required.contains(key))
            f.required = m_required.value(key);
        if (m_formats.contains(key))
            f.displayFormat = m_formats.value(key);
    }
    m_fields = std::move(fields);
    m_store = std::move(store);
    m_sortKeys = std::move(keys);
    m_filterExpr = std::move(expr);
    m_buffer.clear();
    m_editRow = -1;
    m_state = State::Browse;
    m_cut = false;
    rebuildView();
}

void Dataset::open()
{
    if (!m_session)
        raise(DbError(QStringLiteral("Zbiór danych nie ma połączenia z bazą.")));
    if (m_sql.trimmed().isEmpty())
        raise(DbError(QStringLiteral("Zbiór danych nie ma zapytania.")));
    const bool wasActive = isActive();
    if (wasActive && m_state != State::Browse)
        cancel();
    try {
        fetch();
    } catch (const DbError& e) {
        raise(e);
    }
    m_openedBySql = true;
    announceOpened(wasActive);
}

// Runs the select straight into compact storage.
void Dataset::fetch(bool whole)
{
    // Rows still arriving are given up: until new ones replace them, the list is cut short.
    if (m_pending)
        m_cut = true;
    m_pending.reset();
    ++m_fetchRun;
    auto q = std::make_unique<Query>(*m_session, m_sql);
    q->bind(m_params);
    RowStore store;
    QVector<FieldDef> fields;
    // Rows completed on the client are completed whole; a filtered list is filtered whole.
    const bool slices = !whole && m_firstRows > 0 && !afterFetch && !m_filtered;
    if (slices) {
        bool more = false;
        fields = q->fetchFirst(store, m_firstRows, &more);
        if (more) {
            // The engine goes on with the rest while the window shows the first rows.
            q->readAhead();
            m_pending = std::move(q);
        }
    } else {
        fields = q->fetchAll(store);
    }
    if (afterFetch)
        afterFetch(fields, store);
    load(std::move(fields), std::move(store));
    if (m_pending)
        scheduleSlice();
}

void Dataset::scheduleSlice()
{
    constexpr qint64 kSliceMs = 12;
    QTimer::singleShot(0, this, [this, run = m_fetchRun] {
        if (run != m_fetchRun || !m_pending)
            return;
        const qsizetype from = m_store.size();
        bool more = true;
        try {
            // A slice takes what the engine gives in a few hundredths of a second: the
            // window answers the user between slices whatever each row costs.
            QElapsedTimer slice;
            slice.start();
            while (more && slice.elapsed() < kSliceMs)
                more = fetchRows(256);
        } catch (const DbError& e) {
            announceAppended(from); // the rows that came before it stay
            emit errorOccurred(e.text());
            emit fetchFailed(e);
            return;
        }
        announceAppended(from);
        if (more)
            scheduleSlice();
        else
            endFetch();
    });
}

// Appends up to `rows` rows of the select to the store.
bool Dataset::fetchRows(qsizetype rows)
{
    bool more = false;
    try {
        more = m_pending->fetchMore(m_store, rows);
    } catch (...) {
        m_pending.reset();
        m_cut = true;
        throw;
    }
    if (!more)
        m_pending.reset();
    return more;
}

// The stored rows from `from` on join the view in fetch order.
void Dataset::announceAppended(qsizetype from)
{
    const int first = int(m_view.size());
    const int last = first + int(m_store.size() - from) - 1;
    if (last < first)
        return;
    emit rowsAboutToBeAppended(first, last);
    for (qsizetype r = from; r < m_store.size(); ++r)
        m_view.push_back(int(r));
    if (m_cursor < 0)
        placeCursor(0);
    emit rowsAppended();
}

void Dataset::endFetch()
{
    m_pending.reset();
    const QVector<int> was = m_view;
    const int row = currentRowIndex();
    rebuildView();
    if (m_view != was) {
        placeCursorOnRow(row, m_cursor);
        emit viewReplaced();
    }
    emit dataChanged();
    emit fetchCompleted();
}

void Dataset::fetchRest()
{
    if (m_cut)
        refresh();
    takeRest();
}

void Dataset::takeRest()
{
    if (!m_pending)
        return;
    const qsizetype from = m_store.size();
    try {
        fetchRows(std::numeric_limits<int>::max() / 2);
    } catch (const DbError& e) {
        announceAppended(from);
        raise(e);
    }
    announceAppended(from);
    endFetch();
}

void Dataset::openFrom(const ResultSet& rs)
{
    const bool wasActive = isActive();
    if (wasActive && m_state != State::Browse)
        cancel();
    ResultSet copy = rs;
    load(std::move(copy));
    m_openedBySql = false;
    announceOpened(wasActive);
}

void Dataset::openFrom(QVector<FieldDef> fields, RowStore&& rows)
{
    const bool wasActive = isActive();
    if (wasActive && m_state != State::Browse)
        cancel();
    load(std::move(fields), std::move(rows));
    m_openedBySql = false;
    announceOpened(wasActive);
}

// Cursor on the first row, then the signals of a freshly opened dataset.
void Dataset::announceOpened(bool wasActive)
{
    placeCursor(m_view.isEmpty() ? -1 : 0);
    m_bof = true;
    if (!wasActive)
        emit stateChanged();
    announceView();
    notifyScroll(true);
}

void Dataset::close()
{
    m_pending.reset();
    m_cut = false;
    if (!isActive())
        return;
    m_fields.clear();
    m_store.reset({});
    m_view.clear();
    m_buffer.clear();
    m_editRow = -1;
    m_filterExpr.reset();
    m_sortKeys.clear();
    m_sortScratch.reset();
    m_cursor = -1;
    m_cursorRow = -1;
    m_bof = m_eof = true;
    m_openedBySql = false;
    setState(State::Inactive);
    announceView();
}

void Dataset::refresh()
{
    checkActive();
    checkBrowseMode();
    if (!m_openedBySql) {
        refilter();
        return;
    }
    KeyValues key;
    const bool byKey = !m_keys.isEmpty() && m_cursor >= 0;
    if (byKey)
        key = currentKey();
    const int pos = m_cursor;
    bool completed = false;
    std::optional<DbError> cut;
    try {
        // Returning to a key needs every row; their view is announced whole below, not
        // appended to the rows of the reading before.
        fetch(byKey);
    } catch (const DbError& e) {
        raise(e);
    }
    if (!byKey) {
        try {
            completed = fetchTo(pos);
        } catch (const DbError& e) {
            cut = e; // the rows read before it are shown, the list cut short
        }
    }
    int target = -1;
    if (byKey) {
        QVector<int> keyIdx;
        for (const QString& k : m_keys)
            keyIdx.push_back(fieldIndex(k));
        if (!keyIdx.contains(-1)) {
            for (int v = 0; v < m_view.size() && target < 0; ++v) {
                const int r = m_view[v];
                bool same = true;
                for (int i = 0; i < keyIdx.size() && same; ++i)
                    same = storedEquals(m_store, r, keyIdx[i], key.values[i]);
                if (same)
                    target = v;
            }
        }
    }
    if (target < 0)
        target = m_view.isEmpty() ? -1 : std::clamp(pos, 0, int(m_view.size()) - 1);
    placeCursor(target);
    announceView();
    notifyScroll(true);
    if (cut)
        raise(*cut);
    if (completed)
        emit fetchCompleted();
}

// A list arriving in slices takes rows up to `row`, so that a refresh returns to the same
// position; the rest still comes in slices. True when the last row came here.
bool Dataset::fetchTo(int row)
{
    if (!m_pending || row < m_view.size())
        return false;
    while (m_pending && row >= m_view.size()) {
        const qsizetype from = m_store.size();
        fetchRows(std::max<qsizetype>(256, row + 1 - m_view.size()));
        // The new rows join the view in fetch order; the caller announces the view whole.
        for (qsizetype r = from; r < m_store.size(); ++r)
            m_view.push_back(int(r));
    }
    if (m_pending)
        return false;
    rebuildView(); // complete: in index order
    return true;
}

// ---------------------------------------------------------------------------
// Fields

int Dataset::fieldIndex(const QString& name) const { return indexIn(m_fields, name); }

FieldDef& Dataset::field(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Nie ma pola \"%1\".").arg(name));
    return m_fields[i];
}

void Dataset::setDisplayLabel(const QString& fieldName, const QString& label)
{
    m_labels.insert(fieldName.toUpper(), label);
    const int i = fieldIndex(fieldName);
    if (i >= 0)
        m_fields[i].displayLabel = label;
}

void Dataset::setDisplayFormat(const QStringList& fieldNames, const QString& mask)
{
    for (const QString& n : fieldNames) {
        m_formats.insert(n.toUpper(), mask);
        const int i = fieldIndex(n);
        if (i >= 0)
            m_fields[i].displayFormat = mask;
    }
}

void Dataset::setRequired(const QString& fieldName, bool required)
{
    m_required.insert(fieldName.toUpper(), required);
    const int i = fieldIndex(fieldName);
    if (i >= 0)
        m_fields[i].required = required;
}

// ---------------------------------------------------------------------------
// Cursor

int Dataset::currentRowIndex() const { return (m_cursor >= 0 && m_cursor < m_view.size()) ? m_view[m_cursor] : -1; }

void Dataset::placeCursor(int visibleRow)
{
    if (m_view.isEmpty()) {
        m_cursor = -1;
        m_bof = m_eof = true;
        return;
    }
    m_cursor = std::clamp(visibleRow, 0, int(m_view.size()) - 1);
    m_bof = m_eof = false;
}

void Dataset::placeCursorOnRow(int rowIndex, int fallbackPosition)
{
    const int at = rowIndex >= 0 ? int(m_view.indexOf(rowIndex)) : -1;
    placeCursor(at >= 0 ? at : fallbackPosition);
}

void Dataset::notifyScroll(bool force)
{
    const int row = currentRowIndex();
    if (force || row != m_cursorRow) {
        m_cursorRow = row;
        emit afterScroll();
    }
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    placeCursor(0);
    m_bof = true;
    notifyScroll(false);
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    fetchRest();
    placeCursor(int(m_view.size()) - 1);
    m_eof = true;
    notifyScroll(false);
}

void Dataset::next()
{
    checkActive();
    checkBrowseMode();
    if (m_cursor + 1 < m_view.size()) {
        placeCursor(m_cursor + 1);
        notifyScroll(false);
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_cursor > 0) {
        placeCursor(m_cursor - 1);
        notifyScroll(false);
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int visibleRow)
{
    checkActive();
    checkBrowseMode();
    placeCursor(visibleRow);
    notifyScroll(false);
}

Value Dataset::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Nie ma pola \"%1\".").arg(name));
    if (isEditing())
        return m_buffer.value(i, Value::null(m_fields[i].type));
    const int r = currentRowIndex();
    return r >= 0 ? m_store.value(r, i) : Value::null(m_fields[i].type);
}

Value Dataset::valueAt(int visibleRow, int fieldIdx) const
{
    if (visibleRow < 0 || visibleRow >= m_view.size() || fieldIdx < 0 || fieldIdx >= m_fields.size())
        return Value();
    return m_store.value(m_view[visibleRow], fieldIdx);
}

Row Dataset::rowAt(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= m_view.size())
        throw DbError(QStringLiteral("Numer wiersza %1 poza zakresem.").arg(visibleRow));
    return m_store.row(m_view[visibleRow]);
}

// ---------------------------------------------------------------------------
// Order and filter

void Dataset::rebuildView() { m_view = builtView(); }

QVector<int> Dataset::builtView()
{
    QVector<int> view;
    const int n = int(m_store.size());
    view.reserve(n);
    const bool useExpr = m_filtered && m_filterExpr;
    const bool useRec = m_filtered && bool(m_recordFilter);
    for (int i = 0; i < n; ++i) {
        if (useExpr && !m_filterExpr->matches(m_store, i))
            continue;
        if (useRec && !m_recordFilter(*this, m_store.row(i)))
            continue;
        view.push_back(i);
    }
    if (m_sortKeys.isEmpty() || alreadyOrdered(m_store, view, m_sortKeys))
        return view;
    if (!m_sortScratch)
        m_sortScratch = std::make_unique<SortScratch>();
    std::vector<SortColumn>& keys = m_sortScratch->columns;
    buildSortColumns(m_store, m_sortKeys, keys);
    sortRows(view, m_store, keys, m_sortScratch->spare);
    return view;
}

void Dataset::announceView()
{
    emit viewReplaced();
    emit dataChanged();
}

void Dataset::refilter()
{
    fetchRest();
    const int row = currentRowIndex();
    const int pos = m_cursor;
    rebuildView();
    placeCursorOnRow(row, pos);
    announceView();
    notifyScroll(false);
}

void Dataset::setIndexFieldNames(const QString& order)
{
    if (!isActive()) {
        parseIndexFieldNames(order); // syntax now, field names at open
        m_indexSpec = order;
        return;
    }
    auto keys = resolveKeys(order, m_fields);
    checkBrowseMode();
    m_indexSpec = order;
    m_sortKeys = std::move(keys);
    refilter();
}

void Dataset::setFilter(const QString& expression)
{
    std::shared_ptr<FilterExpression> expr;
    if (isActive() && !expression.trimmed().isEmpty())
        expr = std::make_shared<FilterExpression>(FilterExpression::parse(expression, m_fields));
    if (!isActive()) {
        m_filterText = expression; // checked against the fields at open
        return;
    }
    checkBrowseMode();
    m_filterText = expression;
    m_filterExpr = std::move(expr);
    if (m_filtered)
        refilter();
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (isActive())
        checkBrowseMode();
    m_filtered = on;
    if (isActive())
        refilter();
}

void Dataset::setRecordFilter(std::function<bool(const Dataset&, const Row&)> f)
{
    if (isActive())
        checkBrowseMode();
    m_recordFilter = std::move(f);
    if (isActive() && m_filtered)
        refilter();
}

bool Dataset::locate(const QStringList& fieldNames, const QVector<Value>& values, int options)
{
    checkActive();
    if (fieldNames.size() != values.size() || fieldNames.isEmpty())
        throw DbError(QStringLiteral("Liczba pól i wartości szukania nie zgadza się."));
    checkBrowseMode();
    fetchRest();
    const bool partial = options & LocatePartial;
    const Qt::CaseSensitivity cs = (options & LocateCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    struct Want {
        int field;
        Value value;
        bool text;
        QString str;
    };
    QVector<Want> wants;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const int f = fieldIndex(fieldNames[i]);
        if (f < 0)
            throw DbError(QStringLiteral("Nie ma pola \"%1\".").arg(fieldNames[i]));
        const FieldDef& fd = m_fields[f];
        Want w {f, values[i], fd.type == FieldType::String, {}};
        if (w.text)
            w.str = values[i].toString();
        else if (!values[i].isNull())
            w.value = coerceToField(values[i], fd);
        wants.push_back(w);
    }
    for (int v = 0; v < m_view.size(); ++v) {
        const int r = m_view[v];
        bool ok = true;
        for (const Want& w : wants) {
            const bool haveNull = m_store.isNull(r, w.field);
            if (w.value.isNull() || haveNull) {
                ok = w.value.isNull() && haveNull;
            } else if (w.text) {
                // Stored texts are compared in place; a text field holding other values converts.
                const QString other
                    = m_store.kind(w.field) == RowStore::Kind::Text ? QString() : m_store.value(r, w.field).toString();
                const QStringView have
                    = m_store.kind(w.field) == RowStore::Kind::Text ? m_store.text(r, w.field) : QStringView(other);
                ok = partial ? have.startsWith(w.str, cs) : have.compare(w.str, cs) == 0;
            } else {
                ok = storedEquals(m_store, r, w.field, w.value);
            }
            if (!ok)
                break;
        }
        if (ok) {
            placeCursor(v);
            notifyScroll(false);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Editing

void Dataset::edit()
{
    checkActive();
    if (m_state != State::Browse)
        return;
    takeRest();
    if (m_cursor < 0)
        throw DbError(QStringLiteral("Brak rekordu do zmiany."));
    m_editRow = m_view[m_cursor];
    m_buffer = m_store.row(m_editRow);
    setState(State::Edit);
}

void Dataset::editAgainst(const Row& asRead)
{
    checkActive();
    if (m_state != State::Browse)
        return;
    if (m_cursor < 0)
        throw DbError(QStringLiteral("Brak rekordu do zmiany."));
    if (asRead.size() != m_fields.size())
        throw DbError(QStringLiteral("Wiersz odczytany nie pasuje do pól zbioru danych."));
    m_editRow = m_view[m_cursor];
    m_buffer = m_store.row(m_editRow);
    m_store.setRow(m_editRow, asRead);
    setState(State::Edit);
}

void Dataset::insert()
{
    checkActive();
    checkBrowseMode();
    takeRest();
    m_buffer.clear();
    for (const FieldDef& f : m_fields)
        m_buffer.push_back(Value::null(f.type));
    m_editRow = -1;
    setState(State::Insert);
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

void Dataset::setValue(const QString& name, const Value& v)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Zbiór danych nie jest w trybie edycji (pole \"%1\").").arg(name));
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Nie ma pola \"%1\".").arg(name));
    const FieldDef& f = m_fields[i];
    if (f.readOnly)
        throw DbError(QStringLiteral("Pole \"%1\" jest tylko do odczytu.").arg(f.displayLabel));
    m_buffer[i] = coerceToField(v, f);
    emit fieldChanged(f.name);
}

bool Dataset::writesToDatabase()
{
    if (!m_table.isEmpty()) {
        if (!m_session)
            throw DbError(QStringLiteral("Zbiór danych nie ma połączenia z bazą."));
        return true;
    }
    // A dataset of the database without a table to write to would lose the change.
    if (m_openedBySql)
        throw DbError(QStringLiteral("Zbiór danych nie ma tabeli do zapisu zmian."));
    return false; // rows handed in by openFrom: a client-side table
}

namespace {

bool writable(const FieldDef& f, const QString& table)
{
    return !f.readOnly && (f.origin.isEmpty() || f.origin.compare(table, Qt::CaseInsensitive) == 0);
}

} // namespace

// "K1 = :<prefix>K1 AND ..." over the key fields, with the row's key values bound.
QString Dataset::keyCondition(const Row& oldRow, Params& params, const QString& prefix) const
{
    QStringList where;
    for (const QString& k : m_keys) {
        checkIdentifier(k, "pola klucza");
        const int i = fieldIndex(k);
        if (i < 0)
            throw DbError(QStringLiteral("Nie ma pola klucza \"%1\".").arg(k));
        if (oldRow[i].isNull())
            throw DbError(QStringLiteral("Pole klucza \"%1\" jest puste.").arg(k));
        where << k + QStringLiteral(" = :") + prefix + k;
        params.set(prefix + k, oldRow[i]);
    }
    return where.join(QStringLiteral(" AND "));
}

void Dataset::writeUpdate(const Row& oldRow, const Row& newRow)
{
    checkIdentifier(m_table, "tabeli");
    if (m_keys.isEmpty())
        throw DbError(QStringLiteral("Tabela %1 nie ma pól klucza do zapisu zmian.").arg(m_table));
    QStringList sets;
    Params params;
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef& f = m_fields[i];
        if (!writable(f, m_table) || sameValue(oldRow[i], newRow[i]))
            continue;
        checkIdentifier(f.name, "pola");
        sets << f.name + QStringLiteral(" = :") + f.name;
        params.set(f.name, newRow[i]);
    }
    if (sets.isEmpty())
        return; // nothing changed
    const QString where = keyCondition(oldRow, params, QStringLiteral("OLD_"));
    Query q(*m_session,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), where));
    q.bind(params);
    if (q.exec() == 0)
        throw DbError(
            QStringLiteral("Nie zapisano zmian: rekordu nie ma już w tabeli %1 (mógł go usunąć inny użytkownik).")
                .arg(m_table));
}

void Dataset::writeInsert(const Row& newRow)
{
    checkIdentifier(m_table, "tabeli");
    QStringList cols, marks;
    Params params;
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef& f = m_fields[i];
        if (!writable(f, m_table) || newRow[i].isNull())
            continue; // NULL columns are left to the table's defaults
        checkIdentifier(f.name, "pola");
        cols << f.name;
        marks << QStringLiteral(":") + f.name;
        params.set(f.name, newRow[i]);
    }
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    Query q(*m_session, sql);
    q.bind(params);
    q.exec();
}

void Dataset::writeDelete(const Row& oldRow)
{
    checkIdentifier(m_table, "tabeli");
    if (m_keys.isEmpty())
        throw DbError(QStringLiteral("Tabela %1 nie ma pól klucza do usunięcia rekordu.").arg(m_table));
    Params params;
    const QString where = keyCondition(oldRow, params, {});
    Query q(*m_session, QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where));
    q.bind(params);
    if (q.exec() == 0)
        throw DbError(QStringLiteral("Nie usunięto rekordu: nie ma go już w tabeli %1.").arg(m_table));
}

void Dataset::post()
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef& f = m_fields[i];
        if (f.required && m_buffer[i].isNull())
            raise(DbError(QStringLiteral("Pole \"%1\" nie może pozostać puste.").arg(f.displayLabel),
                          KodBledu::NieZerowe));
    }
    try {
        if (writesToDatabase()) {
            if (m_state == State::Edit)
                writeUpdate(m_store.row(m_editRow), m_buffer);
            else
                writeInsert(m_buffer);
        }
    } catch (const DbError& e) {
        raise(e);
    }
    const bool edited = m_state == State::Edit;
    int row;
    if (edited) {
        row = m_editRow;
        m_store.setRow(row, m_buffer);
    } else {
        m_store.append(m_buffer);
        row = int(m_store.size()) - 1;
    }
    const int pos = m_cursor;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    // The views are told the change of one row where filter and order keep the others in
    // place; a row that moved or left the filter replaces the view.
    QVector<int> view = builtView();
    const int at = int(view.indexOf(row));
    if (edited && at >= 0 && view == m_view) {
        placeCursor(at);
        emit rowEdited(at);
        emit dataChanged();
    } else if (!edited && at >= 0 && view.size() == m_view.size() + 1
               && std::equal(m_view.cbegin(), m_view.cbegin() + at, view.cbegin())
               && std::equal(m_view.cbegin() + at, m_view.cend(), view.cbegin() + at + 1)) {
        emit rowsAboutToBeInserted(at);
        m_view = std::move(view);
        placeCursor(at);
        emit rowsInserted(at);
        emit dataChanged();
    } else if (!edited && at < 0 && view == m_view) {
        placeCursor(pos); // the new row is filtered out: nothing visible changed
        emit dataChanged();
    } else {
        m_view = std::move(view);
        placeCursorOnRow(row, pos);
        announceView();
    }
    notifyScroll(true);
}

void Dataset::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    QStringList changed;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Value before = m_state == State::Edit ? m_store.value(m_editRow, i) : Value::null(m_fields[i].type);
        if (!sameValue(before, m_buffer[i]))
            changed << m_fields[i].name;
    }
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    for (const QString& f : changed)
        emit fieldChanged(f);
}

void Dataset::remove()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    takeRest();
    if (m_cursor < 0)
        throw DbError(QStringLiteral("Brak rekordu do usunięcia."));
    const int row = m_view[m_cursor];
    try {
        if (writesToDatabase())
            writeDelete(m_store.row(row));
    } catch (const DbError& e) {
        raise(e);
    }
    const int pos = m_cursor;
    // Filter and order of the other rows stay: the row leaves the view, and the stored
    // rows after it move up by one.
    emit rowsAboutToBeRemoved(pos);
    m_store.removeRow(row);
    m_view.remove(pos);
    for (int& r : m_view)
        if (r > row)
            --r;
    placeCursor(pos);
    emit rowsRemoved(pos);
    emit dataChanged();
    notifyScroll(true);
}

Dataset::KeyValues Dataset::currentKey() const
{
    KeyValues k;
    const int r = currentRowIndex();
    for (const QString& name : m_keys) {
        const int i = fieldIndex(name);
        if (i < 0)
            throw DbError(QStringLiteral("Nie ma pola klucza \"%1\".").arg(name));
        k.values.push_back(r >= 0 ? m_store.value(r, i) : Value::null(m_fields[i].type));
    }
    return k;
}

} // namespace orven
