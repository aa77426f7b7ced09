// Small helpers shared by the fuzz targets: splitting the converted text into
// lines and stopping the run loudly when a property of the output is broken.
#pragma once

#include "memory_streams.h"
#include "report/writers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

// Reports a broken property and aborts, which libFuzzer records as a crash
// together with the input that caused it.
[[noreturn]] inline void propertyBroken(const char* what, std::string_view line)
{
    (void)std::fprintf(stderr, "property broken: %s\nline: \"%.*s\"\n", what, static_cast<int>(line.size()),
                       line.data());
    std::abort();
}

inline void require(bool holds, const char* what, std::string_view line = {})
{
    if (!holds)
        propertyBroken(what, line);
}

// The lines of `text`, each without its CR LF. Every line must end with
// CR LF; text after the last CR LF is a broken property.
inline std::vector<std::string_view> crlfLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find("\r\n");
        require(end != std::string_view::npos, "last line does not end with CR LF", text);
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

// Every line of a tab-separated report: LF ended, with no CR, and as many
// fields as its header line, so no value let a tab or a line break through.
inline void checkTabSeparatedReport(std::string_view text)
{
    require(!text.empty() && text.back() == '\n', "report without its header line, or not ended by LF", text);
    require(text.find('\r') == std::string_view::npos, "CR in the report", text);
    const auto fieldCount = [](std::string_view line) { return std::count(line.begin(), line.end(), '\t') + 1; };
    const std::string_view header = text.substr(0, text.find('\n'));
    for (std::size_t start = 0; start < text.size();) {
        const std::string_view line = text.substr(start, text.find('\n', start) - start);
        require(fieldCount(line) == fieldCount(header), "report line with more or fewer fields", line);
        start += line.size() + 1;
    }
}

// The output does not depend on the report: `convert`, run again with a
// tab-separated report, writes the same bytes; and the report's lines keep
// their fields.
template <typename Convert>
void checkReportLeavesOutputAlone(std::string_view output, std::string_view fileName, const char* whenItDiffers,
                                  Convert&& convert)
{
    StringSink reported;
    StringSink reportText;
    const auto findings = report::tabSeparatedReport(reportText);
    findings->beginFile(fileName);
    convert(reported, *findings);
    findings->endFile();
    findings->finish();
    require(reported.text() == output, whenItDiffers);
    checkTabSeparatedReport(reportText.text());
}
