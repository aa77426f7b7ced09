// The ORVA-R4 -> ORVA-R7 PLU conversion written the plain way: a record at a
// time, a field at a time, from the whole database in memory to the whole
// table. It is slow and short on purpose; the program's own conversion is
// held to it byte for byte (tests and fuzz targets).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plu {
struct ConversionSummary;
}

namespace plu_reference {

// The record at which the numbering broke.
struct SequenceBreak {
    std::uint64_t recordIndex = 0; // its place in the file from 0, skipped records counted
    std::uint16_t number = 0;
    std::uint16_t previousNumber = 0; // of the last record written before it; 0 for none
};

struct Conversion {
    std::string table;
    std::uint64_t articlesWritten = 0;
    std::uint64_t recordsSkipped = 0;           // numbered above 1980
    std::optional<SequenceBreak> sequenceBreak; // none: read to the end
};

Conversion convert(std::string_view database);

// How the program's conversion of `database`, which wrote `table` and
// reported `summary`, differs from this one; empty when it does not.
std::string disagreement(std::string_view database, std::string_view table, const plu::ConversionSummary& summary);

} // namespace plu_reference
