// How a report shows bytes: decoded in the file's code page, and where that
// shows no character, as "\xNN".
#include "report/report_output.h"

#include "report/text.h"

namespace report {
namespace {

// A report is written in pieces smaller than a target's: most reports are
// short, and every page of a buffer costs a fault when it is first written.
constexpr std::size_t kReportBufferSize = std::size_t{16} * 1024;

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
        char* const start = out_.room(piece.size() * kMostPerByte);
        const char* const end = writeDecoded(page_, piece, start, alsoEscaped);
        out_.advance(static_cast<std::size_t>(end - start));
    }
    return *this;
}

// On Windows the backslash separates folders, and a name holds no control
// character an escape could be taken for: it stays as it is there.
#ifdef _WIN32
constexpr bool kBackslashEscaped = false;
#else
constexpr bool kBackslashEscaped = true;
#endif

Out& Out::fileName(std::string_view name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte != 0x7F && (c != '\\' || !kBackslashEscaped)) || byte >= 0x80) {
            out_.put(c);
            continue;
        }
        const char escaped[] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
        out_.write({escaped, sizeof escaped});
    }
    return *this;
}

} // namespace report
