// The forms a report is written in: Polish text for a person, and
// tab-separated lines for a spreadsheet or a script. Each is a FindingSink
// that writes every finding as it comes.
#pragma once

#include "report/findings.h"
#include "streams.h"

#include <memory>

namespace report {

// Writes the findings as Polish text, a heading per file and the closing
// counts after each file.
std::unique_ptr<FindingSink> textReport(ByteSink& out);

// Writes one line per finding, tab-separated under a header line, then one
// line per kind counted.
std::unique_ptr<FindingSink> tabSeparatedReport(ByteSink& out);

} // namespace report
