// A record layout: the fields of a record line in order, each of its width.
// Where a field lies and which fields the target carries follow from the
// widths and Keeps alone; all of it is known when compiling.
#pragma once

#include "field_keep.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace ctx {

// The field at `offset` of a line: `width` characters, fewer where the line
// ends first.
inline std::string_view fieldAt(std::string_view line, std::size_t offset, std::size_t width)
{
    return line.substr(std::min(offset, line.size()), width);
}

// Where field `index` starts in its line.
constexpr std::size_t offsetOf(std::span<const Field> layout, std::size_t index)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; i < index; ++i)
        offset += layout[i].width;
    return offset;
}

constexpr std::size_t layoutWidth(std::span<const Field> layout) { return offsetOf(layout, layout.size()); }

// The fields a record carries: those before the first one dropped.
constexpr std::size_t carriedFields(std::span<const Field> layout)
{
    return static_cast<std::size_t>(
        std::find_if(layout.begin(), layout.end(), [](const Field& field) { return field.keep == Keep::Nothing; })
        - layout.begin());
}

// The fields that no target column takes come last in every layout, so the
// reading of a record can stop at the last field carried: skipping the rest
// of the line then passes over the dropped ones just as reading them would,
// since no field reaches past its line.
constexpr bool droppedFieldsComeLast(std::span<const Field> layout)
{
    const auto dropped = [](const Field& field) { return field.keep == Keep::Nothing; };
    return std::all_of(std::find_if(layout.begin(), layout.end(), dropped), layout.end(), dropped);
}

constexpr std::size_t carriedWidth(std::span<const Field> layout)
{
    std::size_t width = 0;
    for (const Field& field : layout)
        if (field.keep != Keep::Nothing)
            width += field.width;
    return width;
}

// The characters the target takes from a record line: up to the last one
// that the last field carried brings over.
constexpr std::size_t takenWidth(std::span<const Field> layout)
{
    const std::size_t last = carriedFields(layout) - 1;
    return offsetOf(layout, last) + carriedOf(layout[last]).to;
}

// The field whose first characters are the record's name; layout.size()
// where it has none.
constexpr std::size_t nameField(std::span<const Field> layout)
{
    return static_cast<std::size_t>(
        std::find_if(layout.begin(), layout.end(), [](const Field& field) { return field.keep == Keep::Name; })
        - layout.begin());
}

} // namespace ctx
