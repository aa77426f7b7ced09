// How a report shows bytes: decoded in the file's code page, and where that
// shows no character, as "\xNN".
#include "report/report_output.h"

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

} // namespace report
