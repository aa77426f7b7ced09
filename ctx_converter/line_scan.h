// Where a line of a Dorin-K61 file stops: at a line end (LF or CR) or at
// Ctrl-Z, which ends the file. The scan passes over every byte of the file
// and runs inside the conversion's loop over the lines, so it stays inline.
#pragma once

#include "byte_blocks.h"

#include <bit>
#include <cstddef>
#include <string_view>

namespace ctx {

inline constexpr int kLineFeed = 10;
inline constexpr int kCarriageReturn = 13;
inline constexpr int kEndOfFile = 26; // Ctrl-Z: nothing from it on belongs to the file

inline bool isLineStop(char c) { return c == kLineFeed || c == kCarriageReturn || c == kEndOfFile; }

#if defined(__SSE2__) || defined(_M_X64)
// One bit for each of the 16 bytes at `bytes` that is a line end or Ctrl-Z.
inline unsigned lineStopsIn(const char* bytes)
{
    const __m128i block = loadBlock(bytes);
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(kLineFeed)),
                                                    _mm_cmpeq_epi8(block, _mm_set1_epi8(kCarriageReturn))),
                                       _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfFile)));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

// Whether any of the 32 bytes at `bytes` is a control character (below 32),
// as every line stop is: a cheaper test than for the stops themselves, which
// the text of a record passes.
inline bool controlIn32(const char* bytes)
{
    const __m128i lowest = _mm_min_epu8(loadBlock(bytes), loadBlock(bytes + kBlock));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(lowest, _mm_set1_epi8(31)), lowest);
    return _mm_movemask_epi8(control) != 0;
}
#endif

// Where the first line end or Ctrl-Z lies in `bytes`; bytes.size() when none
// does. Where the processor allows it, whole blocks are tested at once, for
// all three stops together.
inline std::size_t firstLineStop(std::string_view bytes)
{
    std::size_t at = 0;
#if defined(__SSE2__) || defined(_M_X64)
    for (; at + 2 * kBlock <= bytes.size(); at += 2 * kBlock) {
        if (!controlIn32(bytes.data() + at))
            continue;
        if (const unsigned stops = lineStopsIn(bytes.data() + at))
            return at + static_cast<std::size_t>(std::countr_zero(stops));
        if (const unsigned stops = lineStopsIn(bytes.data() + at + kBlock))
            return at + kBlock + static_cast<std::size_t>(std::countr_zero(stops));
    }
#endif
    while (at < bytes.size() && !isLineStop(bytes[at]))
        ++at;
    return at;
}

} // namespace ctx
