// Where two converted texts part: readable enough to find the source line
// that made them part, short enough for a fuzzer's crash report.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

// Printable ASCII as it is, every other byte as \xNN.
inline std::string escaped(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && byte != '\\') {
            text += c;
            continue;
        }
        char code[5];
        (void)std::snprintf(code, sizeof code, "\\x%02X", byte);
        text += code;
    }
    return text;
}

// Empty when the texts are equal; otherwise the byte offset and line number
// of the first difference and a few bytes of both texts from the start of
// that line.
inline std::string firstDifference(std::string_view fast, std::string_view reference)
{
    const auto [fastAt, referenceAt] = std::mismatch(fast.begin(), fast.end(), reference.begin(), reference.end());
    if (fastAt == fast.end() && referenceAt == reference.end())
        return {};
    const auto offset = static_cast<std::size_t>(fastAt - fast.begin());
    const std::size_t lineStart = offset == 0 ? 0 : fast.rfind('\n', offset - 1) + 1; // npos + 1 is 0
    const std::size_t line
        = static_cast<std::size_t>(std::count(fast.begin(), fast.begin() + lineStart, '\n')) + 1;
    constexpr std::size_t kShown = 120;
    return "first difference at byte " + std::to_string(offset) + " (line " + std::to_string(line)
        + "):\n  fast:      \"" + escaped(fast.substr(lineStart, kShown)) + "\"\n  reference: \""
        + escaped(reference.substr(lineStart, kShown)) + "\"";
}
