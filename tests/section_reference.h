// The Dorin-K61 -> Dorin-K63 section file conversion written the plain way:
// the source cut at its Ctrl-Z and split into lines, each record line cut
// into its fields by the layout's widths, each field turned into its target
// text. Slow and short on purpose; the program's own conversion is held to
// it byte for byte (tests and fuzz targets).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
};

Conversion convert(std::string_view source);

// How the program's conversion of `source`, which wrote `target` and
// reported `summary`, differs from this one; empty when it does not.
std::string disagreement(std::string_view source, std::string_view target, const ctx::ConversionSummary& summary);

} // namespace section_reference
