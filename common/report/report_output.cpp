// How a report shows bytes: printable ASCII as it is, the rest as "\xNN",
// checked 8 bytes at a time since most of what a report quotes is plain.
#include "report/report_output.h"

#include "report/text.h"
#include "report/visible_bytes.h"

#include <cstring>

namespace report {
namespace {

// What is written in place of a byte that is not shown as it is: "\xNN".
constexpr std::size_t kEscapedWidth = 4;

// A report is written in pieces smaller than a target's: most reports are
// short, and every page of a buffer costs a fault when it is first written.
constexpr std::size_t kReportBufferSize = std::size_t{16} * 1024;

// `bytes` as Out::bytes() shows them, written at `to`; returns their end.
// Inline, as it was when a member defined in the class: the compiler then
// puts it into bytes(), where it runs for every byte not copied 8 at a time.
inline char* shown(std::string_view bytes, char alsoEscaped, char* to)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (isVisible(byte) && c != alsoEscaped) {
            *to++ = c;
            continue;
        }
        *to++ = '\\';
        *to++ = 'x';
        *to++ = kHexDigits[byte >> 4];
        *to++ = kHexDigits[byte & 0xF];
    }
    return to;
}

} // namespace

Out::Out(ByteSink& sink)
    : out_(sink, kReportBufferSize)
{
}

Out& Out::bytes(std::string_view bytes, char alsoEscaped)
{
    constexpr std::size_t kPiece = 1024;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string_view piece = bytes.substr(at, kPiece);
        char* to = out_.room(piece.size() * kEscapedWidth);
        char* const start = to;
        std::size_t done = 0;
        for (; done + 8 <= piece.size(); done += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, piece.data() + done, 8);
            if (allVisible(word, alsoEscaped)) {
                std::memcpy(to, &word, 8);
                to += 8;
            } else {
                to = shown(piece.substr(done, 8), alsoEscaped, to);
            }
        }
        to = shown(piece.substr(done), alsoEscaped, to);
        out_.advance(static_cast<std::size_t>(to - start));
    }
    return *this;
}

Out& Out::fileName(std::string_view name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte != 0x7F && c != '\\') || byte >= 0x80) {
            out_.put(c);
            continue;
        }
        const char escaped[] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
        out_.write({escaped, sizeof escaped});
    }
    return *this;
}

} // namespace report
