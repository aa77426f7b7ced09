#include "shown_name.h"

#include <cstddef>
#include <cstdint>

namespace {

// On Windows the backslash separates folders and stays as it is; a name
// there holds no control character, so "\x1B" in one is never ESC.
#ifdef _WIN32
constexpr bool kNameBackslashEscaped = false;
#else
constexpr bool kNameBackslashEscaped = true;
#endif

// Characters that change how the text around them is shown rather than
// standing for themselves.
bool isHidden(std::uint32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F
        || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 character that starts `text` and its code, or 0
// where `text` starts with no valid one: a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate or a code above
// U+10FFFF.
std::size_t decode(std::string_view text, std::uint32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte))
            return 0;
        code = (code << 6) | (byte & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void appendEscaped(std::string& shown, std::string_view bytes)
{
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        shown += "\\x";
        shown += kHexDigits[byte >> 4];
        shown += kHexDigits[byte & 0xF];
    }
}

std::string shown(std::string_view text, bool backslashEscaped)
{
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::uint32_t code = 0;
        const std::size_t length = decode(text.substr(at), code);
        if (length == 0) { // one byte at a time, so that what follows a bad byte is read anew
            appendEscaped(result, text.substr(at, 1));
            ++at;
            continue;
        }
        const std::string_view character = text.substr(at, length);
        if (isHidden(code) || (code == '\\' && backslashEscaped))
            appendEscaped(result, character);
        else
            result += character;
        at += length;
    }
    return result;
}

} // namespace

std::string shownFileName(std::string_view name) { return shown(name, kNameBackslashEscaped); }

std::string shownMessage(std::string_view message) { return shown(message, false); }
