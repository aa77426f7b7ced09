// The pass: the sections in their order, each record line written to the
// target as it is read and, given a report, checked for it on the way.
#include "section_file.h"

#include "files.h"
#include "record_layout.h"
#include "section_findings.h"
#include "section_layout.h"
#include "section_reader.h"
#include "target_line.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace ctx {
namespace {

// Each record line is cut into fields from the reader's window of it.
static_assert(kSectionLineLength <= kLineWindow
                  && std::all_of(std::begin(kSections), std::end(kSections),
                                 [](const Section& section) {
                                     return carriedWidth(section.layout) <= kLineWindow;
                                 }),
              "every field carried lies within the window of its line");

// Writes one target line per record line until the file ends or a line
// prefix ends the section; that line then becomes the section line. With
// kReport, each record line is also checked for the report.
template <std::size_t kSection, bool kReport>
void convertRecords(SectionReader& in, BufferedWriter& out, std::uint64_t& linesWritten, SectionFindings* findings)
{
    constexpr const Section& section = kSections[kSection];
    while (!in.atEnd()) {
        const std::string_view line = in.line();
        if (endsSection(section, fieldAt(line, 0, kPrefixWidth))) {
            in.takeSectionLine();
            return;
        }
        TargetLine target(out);
        writeFields<kSection>(line, target, std::make_index_sequence<carriedFields(section.layout)>());
        target.write("\r\n");
        target.finish();
        if constexpr (kReport)
            findings->checkAndSkip<kSection>(in, line);
        else
            in.skipLine();
        ++linesWritten;
    }
}

// The section's header line and its records, when the section line opens it.
template <std::size_t kSection, bool kReport>
void convertSection(SectionReader& in, BufferedWriter& out, ConversionSummary& summary, SectionFindings* findings)
{
    constexpr const Section& section = kSections[kSection];
    if (!in.sectionLineOpens(section.tag))
        return;
    in.enterSection();
    out.write(section.header.view());
    out.write("\r\n");
    convertRecords<kSection, kReport>(in, out, summary.*section.linesWritten, findings);
}

// Each section in turn, in the order of kSections.
template <bool kReport, std::size_t... kSection>
void convertEachSection(SectionReader& in, BufferedWriter& out, ConversionSummary& summary,
                        SectionFindings* findings, std::index_sequence<kSection...>)
{
    (convertSection<kSection, kReport>(in, out, summary, findings), ...);
}

} // namespace

ConversionSummary convertSections(ByteSource& source, ByteSink& target, report::FindingSink* findingSink)
{
    SectionReader in(source);
    BufferedWriter out(target);
    ConversionSummary summary;
    constexpr auto kEachSection = std::make_index_sequence<std::size(kSections)>();
    if (findingSink) {
        SectionFindings findings(*findingSink);
        convertEachSection<true>(in, out, summary, &findings, kEachSection);
        findings.readOn(in);
        findings.reportCollisions();
    } else {
        convertEachSection<false>(in, out, summary, nullptr, kEachSection);
    }
    out.flush();
    return summary;
}

ConversionSummary convertSectionFile(const std::string& sourcePath, const std::string& targetPath,
                                     conversion_run::Report* report)
{
    InputFile source(sourcePath);
    SafeOutputFile target(targetPath, source);
    const ConversionSummary summary = convertSections(source, target, conversion_run::findingsOf(report));
    conversion_run::finishRun(source, &target, report);
    return summary;
}

} // namespace ctx
