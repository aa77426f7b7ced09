// Bytes given as numbers, as the chars that streams and strings carry: a
// fuzzer's input, a barcode's packed digits, every value a byte can take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The same bytes, looked at as chars; a view, so `bytes` must outlive it.
inline std::string_view asChars(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The 256 byte values, 0 to 255, in order.
inline std::string everyByteValue()
{
    std::string bytes(256, '\0');
    for (std::size_t value = 0; value < bytes.size(); ++value)
        bytes[value] = static_cast<char>(value);
    return bytes;
}
