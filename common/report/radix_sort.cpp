// The radix sort of the collision checks' numbers, in place: no copy of
// them, so that sorting takes no memory beside what it sorts.
#include "report/radix_sort.h"

#include <algorithm>
#include <array>
#include <bit>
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

} // namespace

// The first digit is as wide as leaves buckets of about four numbers, but
// 11 bits at most: each bucket fills at a place of its own, and with more of
// them than the cache holds every move misses it (1.6 million numbers took
// twice the time with 16 bits as with 12).
void sortNumbers(std::uint64_t* first, std::size_t size)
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

} // namespace report
