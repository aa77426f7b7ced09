// Which bytes a report shows as they are: printable ASCII but the backslash,
// which starts the "\xNN" of every other byte. Tested 8 bytes at a time too,
// since most of what a report quotes is plain.
#pragma once

#include <cstdint>

namespace report {

inline bool isVisible(unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; }

// Whether each of the 8 bytes of `word` is visible and no `alsoEscaped`:
// most of what a report quotes is, and is then copied 8 bytes at a time.
// The tests are exact for "any byte": a borrow or carry only ever starts
// at a byte that is itself found.
inline bool allVisible(std::uint64_t word, char alsoEscaped)
{
    constexpr std::uint64_t kEach = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x80 * kEach;
    constexpr std::uint64_t kLow7 = 0x7F * kEach;
    const auto zeroByte = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    const std::uint64_t below20 = (word - 0x20 * kEach) & ~word & kHigh;
    const std::uint64_t from7F = (((word & kLow7) + kEach) | word) & kHigh;
    const std::uint64_t escaped
        = zeroByte(word ^ ('\\' * kEach)) | zeroByte(word ^ (static_cast<unsigned char>(alsoEscaped) * kEach));
    return (below20 | from7F | escaped) == 0;
}

} // namespace report
