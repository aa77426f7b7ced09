// Whether a piece of a record line holds data, for the report: anything but
// what an empty field holds (spaces, zeros, full stops and commas).
#pragma once

#include <string_view>

namespace ctx {

bool holdsData(std::string_view text);

} // namespace ctx
