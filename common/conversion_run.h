// The end of a run, written once for both conversions and regconv's check:
// the source is closed, then every byte of the report about it is written
// out, and only then is the target put in place. A source whose closing
// fails, or a report that cannot be written, so keeps the old target.
#pragma once

#include "report/finding_sink_fwd.h"

class InputFile;
class SafeOutputFile;

namespace conversion_run {

// The report of a run, as the run sees it.
class Report {
public:
    Report() = default;
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Where the conversion's pass puts its findings.
    virtual report::FindingSink& findings() = 0;

    // The source was read to its end and closed: its closing counts, and
    // everything written before them, go out to the report's file (after
    // the last source the totals too, and the file is flushed to disk), so
    // that nothing of the report is left to write once the target is in
    // place. Throws IoError.
    virtual void endSource() = 0;
};

// The findings of `report`, or none without a report.
report::FindingSink* findingsOf(Report* report);

// Ends the run on `source`, read to its end: closes it, ends the source in
// `report` (when there is one), then commits `target` (when there is one; a
// check writes none). Throws IoError; whatever fails leaves the old target.
void finishRun(InputFile& source, SafeOutputFile* target, Report* report);

} // namespace conversion_run
