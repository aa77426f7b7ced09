// A text of at most three characters held as one number, its length
// included: the codes and line prefixes compared on every line then compare
// at once instead of character by character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ctx {

class ShortText {
public:
    static constexpr std::size_t kLongest = 3;

    // Characters past the third are not held: a field read as a short text
    // is never wider (the layout checks it).
    explicit constexpr ShortText(std::string_view text)
        : packed_(static_cast<std::uint32_t>(text.size()) << 24)
    {
        if (!text.empty())
            packed_ |= static_cast<unsigned char>(text[0]);
        if (text.size() > 1)
            packed_ |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8;
        if (text.size() > 2)
            packed_ |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16;
    }
    template <std::size_t kSize>
    consteval ShortText(const char (&text)[kSize])
        : ShortText(std::string_view(text, kSize - 1))
    {
        static_assert(kSize - 1 <= kLongest, "a short text has three characters at most");
    }
    constexpr bool operator==(const ShortText&) const = default;

private:
    std::uint32_t packed_;
};

} // namespace ctx
