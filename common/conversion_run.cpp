/*
 * Runs the closing steps of a conversion, skipping an absent report or target.
 */
#include "conversion_run.h"

#include "files.h"

namespace conversion_run {

report::FindingSink* findingsOf(Report* report) { return report ? &report->findings() : nullptr; }

void finishRun(InputFile& source, SafeOutputFile* target, Report* report)
{
    source.close();
    if (report)
        report->endSource();
    // A throw above skips this, so the target's destructor discards any temporary file.
    if (target)
        target->commit();
}

} // namespace conversion_run
