// Byte helpers the conversions use to put together what a finding quotes:
// a value built in a fixed buffer, and a padded field without its padding.
// Standard library only.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace report {

// Digits of a byte or value shown in hex, as every part of the report
// shows them.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// A value put together for a finding (hex digits, numbers, column lists)
// in a fixed buffer, so that no finding allocates.
class Text {
public:
    Text& add(std::string_view text)
    {
        const std::size_t n = std::min(text.size(), room());
        if (n > 0) // an empty view may have no data to copy from
            text.copy(end_, n);
        end_ += n;
        return *this;
    }
    Text& add(char c) { return add(std::string_view(&c, 1)); }
    Text& number(std::int64_t value)
    {
        end_ = std::to_chars(end_, bytes_.data() + bytes_.size(), value).ptr;
        return *this;
    }
    Text& hex(unsigned value, int digits);
    std::string_view view() const { return {bytes_.data(), static_cast<std::size_t>(end_ - bytes_.data())}; }

private:
    std::size_t room() const { return static_cast<std::size_t>(bytes_.data() + bytes_.size() - end_); }

    std::array<char, 512> bytes_{};
    char* end_ = bytes_.data();
};

// `text` without the spaces at its end. Names stand in fields padded with
// spaces, so the end is looked for 8 bytes at a time.
inline std::string_view trimmedRight(std::string_view text)
{
    constexpr std::uint64_t kSpaces = 0x2020202020202020u;
    std::size_t end = text.size();
    for (; end >= 8; end -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + end - 8, 8);
        if (word == kSpaces)
            continue;
        // The last byte in memory that is no space: the highest such byte
        // of a little-endian word, the lowest of a big-endian one.
        const std::uint64_t differs = word ^ kSpaces;
        const int spacesAfter
            = (std::endian::native == std::endian::little ? std::countl_zero(differs) : std::countr_zero(differs))
            / 8;
        return text.substr(0, end - static_cast<std::size_t>(spacesAfter));
    }
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

} // namespace report
