// The ORVA-R4 -> ORVA-R7 PLU conversion written the plain way: a record at a
// time, a field at a time, from the whole database in memory to the whole
// table, and the report's findings from the records sorted out after it.
// It is slow and short on purpose; the program's own conversion is held to
// it byte for byte (tests and fuzz targets).
#pragma once

#include "finding_capture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    std::uint64_t recordsSkipped = 0;           // above 1980, and every record behind a break
    std::optional<SequenceBreak> sequenceBreak; // none: read to the end
    // Every finding but the collisions, in the order of the records.
    std::vector<FindingSeen> findings;
    report::Counts byRule{}; // how often each kind only counted came
};

Conversion convert(std::string_view database);

// How the program's conversion of `database`, which wrote `table` and
// reported `summary`, differs from this one; empty when it does not.
std::string disagreement(std::string_view database, std::string_view table, const plu::ConversionSummary& summary);

// How the program's findings on `database` and the counts it closed the file
// with differ from this one's: the findings other than collisions, and the
// counts of the kinds only counted. Empty when they do not.
std::string reportDisagreement(std::string_view database, const std::vector<FindingSeen>& findings,
                               const report::Counts& counts);

} // namespace plu_reference
