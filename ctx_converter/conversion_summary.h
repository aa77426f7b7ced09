// What a section file conversion tells its caller: the target lines it
// wrote per section. Apart from section_file.h so that the section table,
// which names the count each section adds to, need not include the
// conversion's whole interface.
#pragma once

#include <cstdint>

namespace ctx {

// Target lines written per section (header lines not counted).
struct ConversionSummary {
    std::uint64_t groups = 0;
    std::uint64_t codes = 0;
    std::uint64_t deposits = 0;
};

} // namespace ctx
