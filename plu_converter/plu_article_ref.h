// An article as the report names it, for the findings of the records
// written and of those left out alike.
#pragma once

#include "plu_record.h"
#include "report/findings.h"

#include <cstdint>
#include <string_view>

namespace plu {

// Its place in the file, and its number and name as the table holds them
// (or would hold them).
inline report::RecordRef articleRef(std::uint64_t index, std::string_view number, std::string_view name)
{
    return {.type = report::RecordType::Article,
            .record = index,
            .byte = index * kRecordSize,
            .line = report::kNowhere,
            .number = number,
            .name = name};
}

} // namespace plu
