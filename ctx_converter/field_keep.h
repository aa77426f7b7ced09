// What becomes of a Dorin-K61 field in its Dorin-K63 line. A layout gives
// each field a Keep; what that Keep takes from the field, what it writes
// there and how long that is, is said once, by carriedOf() and the
// translations below it, and the writer, the report's checks and the
// header's columns all go by it.
#pragma once

#include "line_scan.h"
#include "short_text.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace ctx {

// What a layout says becomes of a source field in the target line.
enum class Keep {
    All,         // the field as read, its separator included
    First,       // its first `count` characters
    AllButFirst, // what follows its first `count` characters
    Name,        // its first `count` characters, then ","
    Limit,       // the group's limit character, then ","
    PriceType,   // the Dorin-K63 price type for the Dorin-K61 code
    Nothing,     // read and dropped: the Dorin-K63 has no place for it
};

// Whether a Dorin-K61 field ends in a separator: a comma in its last column
// that follows its value.
enum class Ending {
    Open,  // the value runs to the field's last column
    Comma, // the last column holds the field's separator
};

struct Field {
    // The Dorin-K63 column that the field starts, by the name its section's
    // header gives it; none where the field goes on with the column before
    // it, or is dropped.
    std::string_view column;
    // The field as the Dorin-K61 format names it, for the report: the column
    // it fills, or its number where the target has no place for it.
    std::string_view name;
    std::size_t width;
    Ending ending;
    Keep keep;
    std::size_t count = 0;
};

// How the characters a field carries reach the target line.
enum class Carry {
    AsRead,    // copied
    ThenComma, // copied, then a "," of the target's own
    Raised,    // the one character, as limitFor() raises it, then ","
    PriceType, // replaced by the Dorin-K63 price type, whose "," ends it
};

// What the target makes of a field: its columns `from` up to `to`, brought
// over as `how` says. A field that its line cuts short has fewer.
struct Carried {
    std::size_t from = 0;
    std::size_t to = 0;
    Carry how = Carry::AsRead;
};

constexpr Carried carriedOf(const Field& field)
{
    switch (field.keep) {
    case Keep::All: return {0, field.width, Carry::AsRead};
    case Keep::First: return {0, field.count, Carry::AsRead};
    case Keep::AllButFirst: return {field.count, field.width, Carry::AsRead};
    case Keep::Name: return {0, field.count, Carry::ThenComma};
    case Keep::Limit: return {1, 2, Carry::Raised}; // the "5" of " 5,"
    case Keep::PriceType: return {0, field.width, Carry::PriceType};
    case Keep::Nothing: break;
    }
    return {};
}

// The characters of `value` (the field as read, shorter where its line ends
// first) that the target brings over.
constexpr std::string_view carriedPart(const Field& field, std::string_view value)
{
    const Carried carried = carriedOf(field);
    return value.substr(std::min(carried.from, value.size()), carried.to - carried.from);
}

// What the target drops of `value` before the part it carries.
constexpr std::string_view droppedBefore(const Field& field, std::string_view value)
{
    return value.substr(0, std::min(carriedOf(field).from, value.size()));
}

// A limit character raised by one below "8" ("0" to "7" become "1" to "8").
// A tab, form feed or byte 25 raised would be a line feed, carriage return
// or Ctrl-Z, which would break the target's lines or end it for its reader;
// those stay as they are.
constexpr char limitFor(char held)
{
    const auto c = static_cast<unsigned char>(held);
    const unsigned raised = c < '8' ? c + 1u : c;
    const bool breaksLines = raised == kLineFeed || raised == kCarriageReturn || raised == kEndOfFile;
    return static_cast<char>(breaksLines ? c : raised);
}

struct PriceType {
    ShortText k61;
    std::string_view k63;
};

inline constexpr std::size_t kPriceTypeLength = 3;
inline constexpr PriceType kPriceTypes[] = {{"Ot,", "Wp,"}, {"St,", "Pr,"}, {"Do,", "Wp,"}, {"Za,", "Pr,"}};
// For any other code, so that every code line gets a price type of its own.
inline constexpr std::string_view kUnknownPriceType = "Wp,";

static_assert(kUnknownPriceType.size() == kPriceTypeLength
                  && std::all_of(std::begin(kPriceTypes), std::end(kPriceTypes),
                                 [](const PriceType& type) { return type.k63.size() == kPriceTypeLength; }),
              "every Dorin-K63 price type has the length the target's widths count");

// Inline, so that the conversion keeps it in its loop over the code lines
// although the report's checks call it too.
inline const PriceType* knownPriceType(std::string_view code)
{
    const ShortText packed(code);
    for (const PriceType& type : kPriceTypes)
        if (packed == type.k61)
            return &type;
    return nullptr;
}

inline std::string_view priceTypeFor(std::string_view code)
{
    const PriceType* type = knownPriceType(code);
    return type ? type->k63 : kUnknownPriceType;
}

// The most characters the field writes, the separator it ends in included.
constexpr std::size_t writtenLength(const Field& field)
{
    const Carried carried = carriedOf(field);
    const std::size_t copied = carried.to - carried.from;
    switch (carried.how) {
    case Carry::AsRead: return copied;
    case Carry::ThenComma:
    case Carry::Raised: return copied + 1;
    case Carry::PriceType: return kPriceTypeLength;
    }
    return 0;
}

// Whether what the field writes ends in a separator: the comma of its last
// column, copied with it, or one that the target adds.
constexpr bool writesSeparator(const Field& field)
{
    const Carried carried = carriedOf(field);
    return carried.how != Carry::AsRead || carried.to == field.width;
}

} // namespace ctx
