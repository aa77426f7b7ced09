// The ORVA-R4 PLU record, field by field: where each value lies in the 34
// bytes, and which parts the conversion never reads. Standard library only.
#pragma once

#include "plu_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace plu {

// A record as it lies in the reader's buffer.
using Record = std::span<const unsigned char, kRecordSize>;

// A number packed into some bits of one byte: (byte >> shift) & mask.
struct BitField {
    std::size_t offset;
    unsigned shift;
    unsigned mask;

    unsigned of(const Record& record) const { return (record[offset] >> shift) & mask; }
};

inline constexpr BitField kUnit{23, 5, 0x07};
inline constexpr BitField kPackaging{24, 0, 0x3F};
inline constexpr BitField kOtherPrice{24, 7, 0x01};
inline constexpr BitField kTaxRate{25, 4, 0x0F};

// The 13 barcode digits, one nibble each: the low half of byte 2, then
// bytes 3 to 8, upper half first.
inline constexpr std::array<BitField, 13> kBarcodeDigits{{
    {2, 0, 0xF},
    {3, 4, 0xF},
    {3, 0, 0xF},
    {4, 4, 0xF},
    {4, 0, 0xF},
    {5, 4, 0xF},
    {5, 0, 0xF},
    {6, 4, 0xF},
    {6, 0, 0xF},
    {7, 4, 0xF},
    {7, 0, 0xF},
    {8, 4, 0xF},
    {8, 0, 0xF},
}};

inline constexpr std::size_t kNameOffset = 9;
inline constexpr std::size_t kNameLength = 14;
inline constexpr std::size_t kPriceOffset = 26;
inline constexpr unsigned kHighestLinkedPackaging = 20;

inline std::uint16_t recordNumber(const Record& record)
{
    return static_cast<std::uint16_t>(record[0] | (record[1] << 8));
}

inline std::int32_t price(const Record& record)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 4; i-- > 0;)
        bits = (bits << 8) | record[kPriceOffset + i];
    return static_cast<std::int32_t>(bits); // two's complement
}

// The parts of a record that the conversion never reads; data there is
// not carried over.
struct UnreadPart {
    std::size_t offset;
    std::size_t length;
    unsigned mask; // the bits not read, of each of its bytes
    // What the report calls it. The format gives these parts no name but
    // their place, so the name is the place, and the field beside it that a
    // technician can find in a dump. A person counts bytes from 1: the
    // names do, the offsets above count from 0.
    std::string_view name;
};

inline constexpr UnreadPart kUnreadParts[] = {
    {2, 1, 0xF0, "bajt 3 rekordu, bity 7–4 (obok 1. cyfry kodu kreskowego)"},
    {23, 1, 0x1F, "bajt 24 rekordu, bity 4–0 (obok numeru jednostki)"},
    {24, 1, 0x40, "bajt 25 rekordu, bit 6 (między numerem opakowania a znacznikiem innej ceny)"},
    {25, 1, 0x0F, "bajt 26 rekordu, bity 3–0 (obok numeru stawki podatku)"},
    {30, 4, 0xFF, "bajty 31–34 rekordu (za ceną)"},
};

// Every bit of a record is either read, by exactly one of the fields above,
// or listed as not read: so the report misses no data a record can hold.
constexpr bool everyBitReadOrListedOnce()
{
    std::array<unsigned, kRecordSize> seen{};
    bool once = true;
    const auto mark = [&](std::size_t offset, unsigned mask) {
        once = once && (seen[offset] & mask) == 0;
        seen[offset] |= mask;
    };
    mark(0, 0xFF); // the record number
    mark(1, 0xFF);
    for (const BitField& digit : kBarcodeDigits)
        mark(digit.offset, digit.mask << digit.shift);
    for (std::size_t i = kNameOffset; i < kNameOffset + kNameLength; ++i)
        mark(i, 0xFF);
    for (const BitField& field : {kUnit, kPackaging, kOtherPrice, kTaxRate})
        mark(field.offset, field.mask << field.shift);
    for (std::size_t i = kPriceOffset; i < kPriceOffset + 4; ++i)
        mark(i, 0xFF);
    for (const UnreadPart& part : kUnreadParts)
        for (std::size_t i = part.offset; i < part.offset + part.length; ++i)
            mark(i, part.mask);
    for (const unsigned bits : seen)
        once = once && bits == 0xFF;
    return once;
}
static_assert(everyBitReadOrListedOnce(), "the layout tables cover every bit of a record once");

} // namespace plu
