#include "field_data.h"

#include "byte_blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ctx {
namespace {

bool isEmptyFieldCharacter(char c) { return c == ' ' || c == '0' || c == '.' || c == ','; }

// Whether any of the 8 bytes of `word` is other than what an empty field
// holds: for each of the four characters, the bytes equal to it become zero
// and are marked by their high bit; data is a byte no character marked.
bool wordHoldsData(std::uint64_t word)
{
    constexpr std::uint64_t kEachByte = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F * kEachByte;
    const auto zeroBytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    const auto equalTo = [&](char c) { return zeroBytes(word ^ (static_cast<unsigned char>(c) * kEachByte)); };
    return (equalTo(' ') | equalTo('0') | equalTo('.') | equalTo(',')) != 0x80 * kEachByte;
}

#if defined(__SSE2__) || defined(_M_X64)
bool blockHoldsData(const char* bytes)
{
    const __m128i block = loadBlock(bytes);
    const __m128i empty = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(block, _mm_set1_epi8('0'))),
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('.')), _mm_cmpeq_epi8(block, _mm_set1_epi8(','))));
    return _mm_movemask_epi8(empty) != 0xFFFF;
}
#endif

} // namespace

// Tested in blocks of 16 bytes or words of 8, the last one overlapping the
// one before where the length is no multiple of it.
bool holdsData(std::string_view text)
{
    const char* const bytes = text.data();
    const std::size_t n = text.size();
#if defined(__SSE2__) || defined(_M_X64)
    if (n >= kBlock) {
        for (std::size_t at = 0; at + kBlock < n; at += kBlock)
            if (blockHoldsData(bytes + at))
                return true;
        return blockHoldsData(bytes + n - kBlock);
    }
#endif
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    const auto wordAt = [&](std::size_t at) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, kWord);
        return word;
    };
    if (n >= kWord) {
        for (std::size_t at = 0; at + kWord < n; at += kWord)
            if (wordHoldsData(wordAt(at)))
                return true;
        return wordHoldsData(wordAt(n - kWord));
    }
    return !std::all_of(text.begin(), text.end(), isEmptyFieldCharacter);
}

} // namespace ctx
