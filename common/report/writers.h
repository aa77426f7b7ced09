// The forms a report is written in: Polish text for a person, and
// tab-separated lines for a spreadsheet or a script. Each is a FindingSink
// that writes a file's findings at the file's end.
#pragma once

#include "report/findings.h"
#include "streams.h"

#include <memory>
#include <optional>

namespace report {

// Both forms are UTF-8: the source's names are shown in `page`, or where
// none is given in the page each file's names are recognised to be in.

// Writes the findings as Polish text, each file's after its counts, the
// worst first, grouped by kind.
std::unique_ptr<FindingSink> textReport(ByteSink& out, std::optional<CodePage> page = std::nullopt);

// Writes one line per finding in source order, tab-separated under a header
// line, after a line that names the file's code page; then one line per
// kind counted.
std::unique_ptr<FindingSink> tabSeparatedReport(ByteSink& out, std::optional<CodePage> page = std::nullopt);

} // namespace report
