// Feeds arbitrary bytes to the section file conversion as a Dorin-K61 file
// and checks every line of the Dorin-K63 file it writes: CR LF line ends
// only, no Ctrl-Z, the header lines exactly and in order, and no record line
// longer than its section's full layout; holds the target and the summary
// to the plain reference conversion; and requires the same target when a
// report is written.
#include "byte_values.h"
#include "fuzz_checks.h"
#include "memory_streams.h"
#include "report/findings.h"
#include "section_file.h"
#include "section_reference.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct Section {
    std::string_view header;
    std::size_t longestLine;
};

constexpr std::array<Section, 3> kSections{{
    {"[Grupy] Numer=1,2;Nazwa=4,16;VAT=21,1;Cena=23,9;RodzajSprz=33,2;Limit=36,1;LDW=38,13;LDI=52,9;"
     "LOW=62,13;LOI=76,9;",
     84},
    {"[Kody] Numer=1,14;Nazwa=16,16;Grupa=33,2;Cena=36,9;RodzajCeny=46,2;LDW=49,13;LDI=63,9;", 71},
    {"[Kaucje] Numer=1,2;Cena=4,9;LDWw=14,13;LDIw=28,9;LDWz=38,13;LDIz=52,9;", 60},
}};

// Lines of the source as the reader sees them: up to the first Ctrl-Z, with
// CR LF, a lone CR and a lone LF each ending one line.
std::size_t sourceLineCount(std::string_view text)
{
    text = text.substr(0, text.find('\x1a'));
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++lines;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    const bool unterminatedLast = !text.empty() && text.back() != '\r' && text.back() != '\n';
    return lines + (unterminatedLast ? 1 : 0);
}

// Index of the section that `line` opens, when it is the header of a section
// after `current`. A record line cannot look like a later header: group
// lines never begin with "[Ko" or "[Ka" (those end the group section), and a
// code line has a comma where the deposit header has "w".
int laterSectionOpenedBy(std::string_view line, int current)
{
    for (int i = current + 1; i < static_cast<int>(kSections.size()); ++i)
        if (line == kSections[i].header)
            return i;
    return -1;
}

// The fast conversion must write and report what the plain one does.
void requireAgreementWithReference(std::string_view source, std::string_view target,
                                   const ctx::ConversionSummary& summary)
{
    const std::string differences = section_reference::disagreement(source, target, summary);
    require(differences.empty(), "the target or the summary differs from the reference conversion", differences);
}

// The input taken as the source's path: its target keeps the source's
// folder (and on Windows a drive like "C:") and the start of its name, and
// adds "_K63.ctx"; it never lands in another folder.
void requireTargetBesideSource(std::string_view path)
{
    const std::string source(path);
    for (const ctx::PathStyle style : {ctx::PathStyle::Posix, ctx::PathStyle::Windows}) {
        const bool windows = style == ctx::PathStyle::Windows;
        const std::string target = ctx::targetNameFor(source, style);
        constexpr std::string_view kSuffix = "_K63.ctx";
        require(target.ends_with(kSuffix), "target name without its suffix", target);
        const std::string_view kept = std::string_view(target).substr(0, target.size() - kSuffix.size());
        require(source.starts_with(kept), "target name is not the source's with a part of its name dropped",
                target);
        const std::size_t separator = source.find_last_of(windows ? "\\/" : "/");
        const char first = source.empty() ? '\0' : source[0];
        const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
        const bool drive = windows && letter && source.size() >= 2 && source[1] == ':';
        const std::size_t folderLength = separator != std::string::npos ? separator + 1 : (drive ? 2 : 0);
        require(kept.size() >= folderLength, "target outside the source's folder", target);
    }
}

// The target does not depend on the report: with one it is the same, byte
// for byte, though the report reads on where the conversion stops; and the
// report's lines keep their fields.
void checkReportLeavesTheTargetAlone(std::string_view input, const std::string& target)
{
    checkReportLeavesOutputAlone(target, "sklep.ctx", "the target differs when a report is written",
                                 [&](ByteSink& out, report::FindingSink& findings) {
                                     MemorySource source(input);
                                     ctx::convertSections(source, out, &findings);
                                 });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = asChars({data, size});
    MemorySource source(input);
    StringSink target;
    const ctx::ConversionSummary summary = ctx::convertSections(source, target);

    MemorySource trickle(input, 1);
    StringSink trickled;
    ctx::convertSections(trickle, trickled);
    require(trickled.text() == target.text(), "output depends on where the source's reads end");

    const std::string_view text = target.text();
    require(text.find('\x1a') == std::string_view::npos, "Ctrl-Z in the target");
    const auto lines = crlfLines(text);
    require(lines.size() <= sourceLineCount(input), "more target lines than source lines");

    int section = -1;
    for (const std::string_view line : lines) {
        require(line.find_first_of("\r\n") == std::string_view::npos, "bare CR or LF in a line", line);
        if (const int opened = laterSectionOpenedBy(line, section); opened >= 0) {
            section = opened;
            continue;
        }
        require(section >= 0, "record line before any header line", line);
        require(line.size() <= kSections[section].longestLine, "line longer than its layout", line);
    }
    requireAgreementWithReference(input, text, summary);
    requireTargetBesideSource(input);
    checkReportLeavesTheTargetAlone(input, target.text());
    return 0;
}
