// The collision index's sort of its hashes, a radix sort in place, and the
// findings it makes of the runs of equal keys.
#include "report/collision_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <utility>
#include <vector>

namespace report {
namespace {

void insertionSort(std::uint64_t* first, std::size_t size)
{
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint64_t value = first[i];
        std::size_t j = i;
        for (; j > 0 && first[j - 1] > value; --j)
            first[j] = first[j - 1];
        first[j] = value;
    }
}

// Moves each number into the bucket of its digit: the `bits` bits from
// `shift` up. `starts` (2^bits + 1 counts, zero) receives where each bucket
// starts, the last one the end; `next` (2^bits) is scratch. A number is
// taken from the first place not yet filled and swapped along into its
// bucket until one for that place turns up: no copy of the numbers.
template <typename Count>
void distribute(std::uint64_t* first, std::size_t size, unsigned shift, unsigned bits, Count* starts, Count* next)
{
    const std::size_t digits = std::size_t{1} << bits;
    const auto digit
        = [shift, digits](std::uint64_t value) { return static_cast<std::size_t>(value >> shift) & (digits - 1); };
    for (std::size_t i = 0; i < size; ++i)
        ++starts[digit(first[i]) + 1];
    for (std::size_t d = 0; d < digits; ++d)
        starts[d + 1] += starts[d];
    std::copy(starts, starts + digits, next);
    for (std::size_t d = 0; d < digits; ++d) {
        while (next[d] < starts[d + 1]) {
            std::uint64_t value = first[next[d]];
            for (std::size_t home = digit(value); home != d; home = digit(value))
                std::swap(value, first[next[home]++]);
            first[next[d]++] = value;
        }
    }
}

// Numbers that agree from bit `shift` up, still to be sorted by the bits
// below.
struct Bucket {
    std::uint64_t* first;
    std::size_t size;
    unsigned shift;
};

// Splits a bucket by its next kBits bits; the parts that need sorting are
// added to `pending`.
template <unsigned kBits>
void split(const Bucket& bucket, std::vector<Bucket>& pending)
{
    constexpr std::size_t kDigits = std::size_t{1} << kBits;
    const unsigned shift = bucket.shift - kBits;
    std::array<std::size_t, kDigits + 1> starts{};
    std::array<std::size_t, kDigits> next{};
    distribute(bucket.first, bucket.size, shift, kBits, starts.data(), next.data());
    for (std::size_t d = 0; d < kDigits; ++d)
        if (starts[d + 1] - starts[d] > 1)
            pending.push_back({bucket.first + starts[d], starts[d + 1] - starts[d], shift});
}

// Sorts each bucket, one at a time from a list rather than by recursion:
// small ones by insertion; others by digits of 8 bits where they are large,
// of 4 where a digit of 8 would spend more on its 256 counts than on the
// numbers.
void sortBuckets(std::vector<Bucket>& pending)
{
    constexpr std::size_t kSmall = 32;
    constexpr std::size_t kLarge = 256;
    while (!pending.empty()) {
        const Bucket bucket = pending.back();
        pending.pop_back();
        if (bucket.size <= kSmall || bucket.shift < 4) // below 4 bits: 8 numbers at most, all different
            insertionSort(bucket.first, bucket.size);
        else if (bucket.size > kLarge && bucket.shift >= 8)
            split<8>(bucket, pending);
        else
            split<4>(bucket, pending);
    }
}

// The hash << 32 | id numbers of an index, in order. The first digit is as
// wide as leaves buckets of about four numbers, but 11 bits at most: each
// bucket fills at a place of its own, and with more of them than the cache
// holds every move misses it (1.6 million numbers took twice the time with
// 16 bits as with 12). Ids are 32 bits, so there are fewer than 2^32
// numbers and 32-bit counts suffice.
void sortEntries(std::uint64_t* first, std::size_t size)
{
    constexpr unsigned kFewestBits = 8;
    constexpr unsigned kMostBits = 11;
    const unsigned bits = std::clamp(static_cast<unsigned>(std::bit_width(size / 4)), kFewestBits, kMostBits);
    const unsigned shift = 64 - bits;
    const std::size_t digits = std::size_t{1} << bits;
    std::vector<std::uint32_t> counts(2 * digits + 1);
    std::uint32_t* const starts = counts.data();
    distribute(first, size, shift, bits, starts, starts + digits + 1);
    std::vector<Bucket> pending;
    for (std::size_t d = 0; d < digits; ++d)
        if (starts[d + 1] - starts[d] > 1)
            pending.push_back({first + starts[d], starts[d + 1] - starts[d], shift});
    sortBuckets(pending);
}

} // namespace

void CollisionIndex::grow()
{
    constexpr std::size_t kFirstEntries = 1024;
    const std::size_t capacity = capacity_ == 0 ? kFirstEntries : 2 * capacity_;
    std::uint64_t* const held = entries_.release();
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): glibc moves a large block by remapping its pages, not copying them
    void* const grown = std::realloc(held, capacity * sizeof(std::uint64_t));
    if (!grown) {
        entries_.reset(held); // still valid: a failed realloc frees nothing
        throw std::bad_alloc();
    }
    entries_.reset(static_cast<std::uint64_t*>(grown));
    capacity_ = capacity;
}

void CollisionIndex::report(const RecordStore& store, FindingSink& sink)
{
    std::uint64_t* const entries = entries_.get();
    sortEntries(entries, size_);
    // Runs of one hash, split by key: each record is paired with the first
    // record of its key, which stands for the value. Ids grow in file order,
    // so within a run they come in that order.
    const auto idAt = [&](std::size_t at) { return static_cast<RecordStore::Id>(entries[at]); };
    std::vector<std::pair<RecordStore::Id, RecordStore::Id>> repeats; // (first holder, later holder)
    RecordStore::Readback later;
    RecordStore::Readback earlier;
    for (std::size_t at = 0; at < size_;) {
        const std::uint64_t hash = entries[at] >> 32;
        std::size_t end = at + 1;
        while (end < size_ && entries[end] >> 32 == hash)
            ++end;
        for (std::size_t i = at + 1; i < end; ++i) {
            store.read(idAt(i), later);
            for (std::size_t j = at; j < i; ++j) {
                store.read(idAt(j), earlier);
                if (keyOf(earlier) == keyOf(later)) {
                    repeats.emplace_back(idAt(j), idAt(i));
                    break;
                }
            }
        }
        at = end;
    }
    entries_.reset();
    size_ = 0;
    capacity_ = 0;
    std::sort(repeats.begin(), repeats.end());
    std::vector<RecordRef> others;
    RecordStore::Readback first;
    for (std::size_t at = 0; at < repeats.size();) {
        std::size_t end = at;
        while (end < repeats.size() && repeats[end].first == repeats[at].first)
            ++end;
        const std::unique_ptr<RecordStore::Readback[]> read(new RecordStore::Readback[end - at]);
        others.clear();
        for (std::size_t i = at; i < end; ++i) {
            store.read(repeats[i].second, read[i - at]);
            others.push_back(read[i - at].record());
        }
        store.read(repeats[at].first, first);
        sink.add({.kind = kind_,
                  .record = first.record(),
                  .source = keyOf(first),
                  .target = {},
                  .count = 1 + others.size(),
                  .others = others});
        at = end;
    }
}

} // namespace report
