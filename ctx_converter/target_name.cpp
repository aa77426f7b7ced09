#include "section_file.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ctx {
namespace {

// Length of the UTF-8 sequence at `text[at]`; a byte that starts no complete
// sequence counts as one character.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    if (at + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// Where the file's own name begins in `path`: after the last folder
// separator; on Windows, where "C:sklep.ctx" names a file in drive C's
// current folder, after such a drive when no separator follows it.
std::size_t fileNameStart(std::string_view path, PathStyle style)
{
    const bool windows = style == PathStyle::Windows;
    const std::size_t lastSeparator = path.find_last_of(windows ? "\\/" : "/");
    if (lastSeparator != std::string_view::npos)
        return lastSeparator + 1;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return windows && path.size() >= 2 && isLetter(path[0]) && path[1] == ':' ? 2 : 0;
}

} // namespace

// The target is the source's name without its last four characters (the
// ".ctx" expected there, not checked), then "_K63.ctx", in the source's
// folder. The four are taken from the file's own name only: a name of four
// characters or fewer loses all it has ("abc" gives "_K63.ctx"), and the cut
// never reaches into the folder, which would put the target into another
// folder than its source's ("/dane/sklep/abc" would give
// "/dane/sklep_K63.ctx"), perhaps over another conversion's target.
std::string targetNameFor(const std::string& sourceName, PathStyle style)
{
    constexpr std::size_t kDropped = 4;
    const std::size_t nameStart = fileNameStart(sourceName, style);
    std::array<std::size_t, kDropped> lastStarts{}; // where the last four characters begin, round robin
    std::size_t characters = 0;
    for (std::size_t at = nameStart; at < sourceName.size(); at += characterLength(sourceName, at))
        lastStarts[characters++ % kDropped] = at;
    const std::size_t kept = characters < kDropped ? nameStart : lastStarts[characters % kDropped];
    return sourceName.substr(0, kept) + "_K63.ctx";
}

} // namespace ctx
