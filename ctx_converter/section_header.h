// A section's Dorin-K63 header line, made from its record layout when
// compiling, so that it always says what the target lines hold.
#pragma once

#include "field_keep.h"
#include "record_layout.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace ctx {

// "[Kody] Numer=1,14;Nazwa=16,16;...": each Dorin-K63 column by its name,
// where its first character stands in the target line (from 1) and its
// width, the separator it ends in not counted. The carried fields write one
// after the other, so both follow from what each field writes; a field with
// no column name of its own widens the column before it (a code's number is
// the prefix's last character and the whole field after it).
class HeaderLine {
public:
    consteval HeaderLine(std::string_view name, std::span<const Field> layout)
    {
        add(name);
        add(" ");
        const std::size_t carried = carriedFields(layout);
        std::string_view column;
        std::size_t start = 1;
        std::size_t end = 1;
        for (std::size_t i = 0; i < carried; ++i) {
            if (!layout[i].column.empty()) {
                column = layout[i].column;
                start = end;
            }
            end += writtenLength(layout[i]);
            if (i + 1 == carried || !layout[i + 1].column.empty())
                addColumn(column, start, end - start - (writesSeparator(layout[i]) ? 1 : 0));
        }
    }

    constexpr std::string_view view() const { return {text_.data(), size_}; }

private:
    // More than the longest header; one that outgrew it would not compile.
    static constexpr std::size_t kRoom = 160;

    consteval void add(std::string_view text)
    {
        for (const char c : text)
            text_.at(size_++) = c;
    }
    consteval void addNumber(std::size_t number)
    {
        std::size_t digits = 1;
        for (std::size_t rest = number / 10; rest > 0; rest /= 10)
            ++digits;
        for (std::size_t i = digits; i-- > 0; number /= 10)
            text_.at(size_ + i) = static_cast<char>('0' + number % 10);
        size_ += digits;
    }
    consteval void addColumn(std::string_view column, std::size_t start, std::size_t width)
    {
        add(column);
        add("=");
        addNumber(start);
        add(",");
        addNumber(width);
        add(";");
    }

    std::array<char, kRoom> text_{};
    std::size_t size_ = 0;
};

} // namespace ctx
