// The programs hold every text as UTF-8; the wide Windows API takes UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Bytes that are not valid UTF-8 become U+FFFD rather than being dropped.
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

} // namespace win32
