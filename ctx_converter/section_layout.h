// The three Dorin-K61 sections and the layouts of their records, as data,
// with what is checked of them when compiling. Each field that the target
// carries names its Dorin-K63 column; the header lines are made from that.
#pragma once

#include "report/findings.h"
#include "field_keep.h"
#include "conversion_summary.h"
#include "record_layout.h"
#include "section_header.h"
#include "short_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

namespace ctx {

// The first characters of a record line, which tell a record from the line
// that ends its section.
inline constexpr std::size_t kPrefixWidth = 3;

// The layouts, one field a line, as a record reads from left to right. A
// field that the format gives a separator ends in Ending::Comma; so do the
// name and the limit, whose comma the target writes itself. The fields the
// target drops are named by their number, as the format knows them.
// clang-format off

// 13 fields, 101 characters -> 10 fields, 84 characters.
inline constexpr Field kGroupLayout[] = {
    {"Numer",      "Numer",      3,  Ending::Comma, Keep::All},
    {"Nazwa",      "Nazwa",      25, Ending::Comma, Keep::Name, 16},
    {"VAT",        "VAT",        2,  Ending::Comma, Keep::All},
    {"Cena",       "Cena",       10, Ending::Comma, Keep::All},
    {"RodzajSprz", "RodzajSprz", 3,  Ending::Comma, Keep::All},
    {"Limit",      "Limit",      3,  Ending::Comma, Keep::Limit},
    {"LDW",        "LDW",        14, Ending::Comma, Keep::All},
    {"LDI",        "LDI",        10, Ending::Comma, Keep::All},
    {"LOW",        "LOW",        14, Ending::Comma, Keep::All},
    {"LOI",        "LOI",        10, Ending::Open,  Keep::First, 9},
    {{},           "pole 11",    3,  Ending::Open,  Keep::Nothing},
    {{},           "pole 12",    3,  Ending::Open,  Keep::Nothing},
    {{},           "pole 13",    1,  Ending::Open,  Keep::Nothing},
};

// 14 fields, 122 characters -> 7 fields, 71 characters. The number is source
// columns 3 to 17: the last character of the prefix and the whole second field.
inline constexpr Field kCodeLayout[] = {
    {"Numer",      "Numer",      3,  Ending::Open,  Keep::AllButFirst, 2}, // its first character
    {{},           "Numer",      14, Ending::Comma, Keep::All},            // the rest of it
    {"Nazwa",      "Nazwa",      25, Ending::Comma, Keep::Name, 16},
    {"Grupa",      "Grupa",      3,  Ending::Comma, Keep::All},
    {"Cena",       "Cena",       10, Ending::Comma, Keep::All},
    // Its comma is part of the code compared: a code with another one is
    // an unknown price type.
    {"RodzajCeny", "RodzajCeny", 3,  Ending::Open,  Keep::PriceType},
    {"LDW",        "LDW",        14, Ending::Comma, Keep::All},
    {"LDI",        "LDI",        10, Ending::Open,  Keep::First, 9},
    // A beverage's link to its deposit (kaucja), by its number: "01,".
    {{},           "łącze kaucji, pole 9", 3, Ending::Open, Keep::Nothing},
    {{},           "pole 10",    2,  Ending::Open,  Keep::Nothing},
    {{},           "pole 11",    2,  Ending::Open,  Keep::Nothing},
    {{},           "pole 12",    10, Ending::Open,  Keep::Nothing},
    {{},           "pole 13",    14, Ending::Open,  Keep::Nothing},
    {{},           "pole 14",    9,  Ending::Open,  Keep::Nothing},
};

// 10 fields, 109 characters -> 6 fields, 60 characters.
inline constexpr Field kDepositLayout[] = {
    {"Numer",      "Numer",      3,  Ending::Comma, Keep::All},
    {"Cena",       "Cena",       10, Ending::Comma, Keep::All},
    {"LDWw",       "LDWw",       14, Ending::Comma, Keep::All},
    {"LDIw",       "LDIw",       10, Ending::Comma, Keep::All},
    {"LDWz",       "LDWz",       14, Ending::Comma, Keep::All},
    {"LDIz",       "LDIz",       10, Ending::Open,  Keep::First, 9},
    {{},           "pole 7",     14, Ending::Open,  Keep::Nothing},
    {{},           "pole 8",     10, Ending::Open,  Keep::Nothing},
    {{},           "pole 9",     14, Ending::Open,  Keep::Nothing},
    {{},           "pole 10",    10, Ending::Open,  Keep::Nothing},
};

// clang-format on

inline constexpr ShortText kGroupEnds[] = {"[Ko", "[Ka"};
inline constexpr ShortText kCodeEnds[] = {"[Ka"};

struct Section {
    std::string_view tag;                      // first six characters of its section line
    HeaderLine header;                         // the Dorin-K63 layout line
    std::span<const Field> layout;             // the first field is the line prefix
    std::span<const ShortText> endingPrefixes; // none: the section ends with the file
    std::uint64_t ConversionSummary::*linesWritten;
    // For the report: what a record is, how many source columns its number
    // takes (its separator not counted), and the kinds of its collisions.
    report::RecordType type;
    std::size_t numberWidth;
    report::Kind numberCollision;
    std::optional<report::Kind> nameCollision; // none: the record has no name
};

// In the order in which they are looked for, once each.
inline constexpr Section kSections[] = {
    {"[Grupy", HeaderLine("[Grupy]", kGroupLayout), kGroupLayout, kGroupEnds, &ConversionSummary::groups,
     report::RecordType::Group, 2, report::Kind::GroupNumberCollision, report::Kind::GroupNameCollision},
    {"[Kody]", HeaderLine("[Kody]", kCodeLayout), kCodeLayout, kCodeEnds, &ConversionSummary::codes,
     report::RecordType::Code, 16, report::Kind::CodeNumberCollision, report::Kind::CodeNameCollision},
    {"[Kaucj",
     HeaderLine("[Kaucje]", kDepositLayout),
     kDepositLayout,
     {},
     &ConversionSummary::deposits,
     report::RecordType::Deposit,
     2,
     report::Kind::DepositNumberCollision,
     std::nullopt},
};

static_assert(std::all_of(std::begin(kSections), std::end(kSections),
                          [](const Section& section) { return section.layout.front().width == kPrefixWidth; }),
              "every record starts with the line prefix");

constexpr bool priceCodesAreShort(const Section& section)
{
    return std::all_of(section.layout.begin(), section.layout.end(), [](const Field& field) {
        return field.keep != Keep::PriceType || field.width <= ShortText::kLongest;
    });
}
static_assert(kPrefixWidth <= ShortText::kLongest
                  && std::all_of(std::begin(kSections), std::end(kSections), priceCodesAreShort),
              "the prefixes and price codes compared are short texts");

static_assert(std::all_of(std::begin(kSections), std::end(kSections),
                          [](const Section& section) { return droppedFieldsComeLast(section.layout); }),
              "dropped fields only at the end of a record");

// The first field starts a target column, and a dropped one starts none.
constexpr bool columnsNamed(std::span<const Field> layout)
{
    return !layout.front().column.empty() && std::all_of(layout.begin(), layout.end(), [](const Field& field) {
        return field.keep != Keep::Nothing || field.column.empty();
    });
}
static_assert(std::all_of(std::begin(kSections), std::end(kSections),
                          [](const Section& section) { return columnsNamed(section.layout); }),
              "every target column named, by a field the target carries");

// Field kIndex of section kSection's layout, cut from its line: with
// kWholeLine (the line holds every field carried) at its full width.
template <std::size_t kSection, std::size_t kIndex, bool kWholeLine>
std::string_view fieldOf(std::string_view line)
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    constexpr std::size_t offset = offsetOf(layout, kIndex);
    if constexpr (kWholeLine)
        return {line.data() + offset, layout[kIndex].width};
    else
        return fieldAt(line, offset, layout[kIndex].width);
}

// Whether a line with this prefix ends the section, and becomes the next
// section line.
inline bool endsSection(const Section& section, std::string_view prefix)
{
    const ShortText packed(prefix);
    for (const ShortText ending : section.endingPrefixes)
        if (packed == ending)
            return true;
    return false;
}

} // namespace ctx
