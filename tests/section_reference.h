// The Dorin-K61 -> Dorin-K63 section file conversion written the plain way:
// the source cut at its Ctrl-Z and split into lines, each record line cut
// into its fields by the layout's widths, each field turned into its target
// text and checked for the report. Slow and short on purpose; the program's
// own conversion and its findings are held to it (tests and fuzz targets).
#pragma once

#include "finding_capture.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ctx {
struct ConversionSummary;
}

namespace section_reference {

struct Conversion {
    std::string target;
    // Record lines written per section.
    std::uint64_t groups = 0;
    std::uint64_t codes = 0;
    std::uint64_t deposits = 0;
    // What the report on the file holds: the findings in order, and how
    // often each kind came, those only counted included.
    std::vector<FindingSeen> findings;
    report::Counts counts{};
};

Conversion convert(std::string_view source);

// How the program's conversion of `source`, which wrote `target` and
// reported `summary`, differs from this one; empty when it does not.
std::string disagreement(std::string_view source, std::string_view target, const ctx::ConversionSummary& summary);

// How the program's report on `source` differs from this one's; empty when
// it does not.
std::string reportDisagreement(std::string_view source, const std::vector<FindingSeen>& findings,
                               const report::Counts& counts);

} // namespace section_reference
