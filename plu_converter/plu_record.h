// The two facts of the ORVA-R4 PLU database that its readers and the
// conversion's own tables all start from. Apart from plu_table.h so that
// the record's layout need not include the conversion's interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plu {

inline constexpr std::size_t kRecordSize = 34;
inline constexpr std::uint16_t kHighestArticleNumber = 1980;

} // namespace plu
