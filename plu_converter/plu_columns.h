// The ORVA-R7 PLU table's columns: what each one writes of an ORVA-R4
// record, in the order of the header line, and which check tells the report
// what it does not carry over. Standard library only.
#pragma once

#include "plu_layout.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plu {

// One table line under construction. The longest possible line (a negative
// price, a 14-byte name, every number at its widest) is well under 128 bytes.
// Only the bytes written are ever read, so the buffer is not cleared first:
// clearing it cost about 20 instructions a line, 2 % of a conversion.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): text_ is read only up to end_
class Line {
public:
    void number(std::uint64_t value) { end_ = std::to_chars(end_, text_.end(), value).ptr; }
    void byte(char value) { *end_++ = value; }
    std::string_view text() const { return {text_.data(), size()}; }
    // What was written since the line was `start` bytes long.
    std::string_view textFrom(std::size_t start) const { return {text_.data() + start, size() - start}; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - text_.data()); }

private:
    std::array<char, 128> text_;
    char* end_ = text_.data();
};

// Hundredths as units, a full stop and two digits; a negative price gets a
// minus sign before the magnitude.
inline void writePrice(const Record& record, Line& line)
{
    const std::int64_t hundredths = price(record);
    if (hundredths < 0)
        line.byte('-');
    const std::uint64_t magnitude = static_cast<std::uint64_t>(hundredths < 0 ? -hundredths : hundredths);
    line.number(magnitude / 100);
    line.byte('.');
    line.byte(static_cast<char>('0' + magnitude % 100 / 10));
    line.byte(static_cast<char>('0' + magnitude % 10));
}

// Name bytes without the empty (zero) positions. Tab, LF and CR would split
// the column or the line, so they are written as spaces.
inline void writeName(const Record& record, Line& line)
{
    for (std::size_t i = kNameOffset; i < kNameOffset + kNameLength; ++i) {
        const char c = static_cast<char>(record[i]);
        if (c == '\0')
            continue;
        line.byte((c == '\t' || c == '\n' || c == '\r') ? ' ' : c);
    }
}

// Digit values above 9 come out as the characters after '9' (":" to "?").
inline void writeBarcode(const Record& record, Line& line)
{
    for (const BitField& digit : kBarcodeDigits)
        line.byte(static_cast<char>('0' + digit.of(record)));
}

inline void writeRecordId(const Record& record, Line& line) { line.number(recordNumber(record)); }
inline void writeTaxRate(const Record& record, Line& line) { line.number(kTaxRate.of(record)); }
inline void writeDepartment(const Record&, Line& line) { line.byte('1'); }
inline void writeUnit(const Record& record, Line& line) { line.number(kUnit.of(record) + 1); }
inline void writeOtherPrice(const Record& record, Line& line) { line.number(kOtherPrice.of(record)); }

inline void writeLink(const Record& record, Line& line)
{
    const unsigned packaging = kPackaging.of(record);
    line.number(packaging <= kHighestLinkedPackaging ? packaging : 0);
}

class RecordFindings;

// The column checks (plu_findings.cpp). Each is given the record and the
// column's text as its writer wrote it into the record's line.
void checkPrice(const Record& record, std::string_view written, RecordFindings& findings);
void checkName(const Record& record, std::string_view written, RecordFindings& findings);
void checkBarcode(const Record& record, std::string_view written, RecordFindings& findings);
void countDepartment(const Record& record, std::string_view written, RecordFindings& findings);
void countUnit(const Record& record, std::string_view written, RecordFindings& findings);
void checkLink(const Record& record, std::string_view written, RecordFindings& findings);

struct Column {
    std::string_view name;
    void (*write)(const Record&, Line&);
    // What the column does not carry over one to one, told to the report;
    // none where it carries the source's value as it is.
    void (*check)(const Record&, std::string_view written, RecordFindings&) = nullptr;
};

inline constexpr std::array<Column, 9> kColumns{{
    {"Record_ID", writeRecordId},
    {"plu_price", writePrice, checkPrice},
    {"plu_name", writeName, checkName},
    {"plu_barcode", writeBarcode, checkBarcode},
    {"plu_taxrate", writeTaxRate},
    {"plu_dpt", writeDepartment, countDepartment},
    {"plu_unit", writeUnit, countUnit},
    {"plu_link", writeLink, checkLink},
    {"plu_otherprice", writeOtherPrice},
}};

constexpr std::size_t columnNamed(std::string_view name)
{
    std::size_t index = 0;
    while (kColumns[index].name != name)
        ++index;
    return index;
}

// The columns the report takes a record's number, name and barcode from.
inline constexpr std::size_t kRecordIdColumn = columnNamed("Record_ID");
inline constexpr std::size_t kNameColumn = columnNamed("plu_name");
inline constexpr std::size_t kBarcodeColumn = columnNamed("plu_barcode");

// Each column's text in one record's line, as its writer wrote it; the
// views hold as long as the line does.
using ColumnTexts = std::array<std::string_view, kColumns.size()>;

} // namespace plu
