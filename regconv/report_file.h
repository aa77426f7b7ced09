// The report of a conversion (--raport): a file written like a target,
// whole or not at all, or standard output for "-"; and the report of a
// check, always on standard output.
#pragma once

#include "console.h"
#include "conversion_run.h"
#include "dispatch.h"
#include "files.h"
#include "report/findings.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regconv {

// The report file, which once a step failed fails every later one with the
// same error: what was lost with a failed write must not leave a gap in a
// report that later writes would make look whole.
class ReportFileSink final : public ByteSink {
public:
    explicit ReportFileSink(const std::string& path)
        : file_(path)
    {
    }

    void write(const char* data, std::size_t size) override;
    void finishWriting();
    void commit();
    // A step has failed, and its failure has gone out to be told.
    bool failed() const { return failure_ != nullptr; }

private:
    template <typename Step>
    void guarded(Step step);

    SafeOutputFile file_;
    std::exception_ptr failure_;
};

// One report over the sources of a run, each between beginSource() and
// endSource(). Every byte of it, the closing counts of a source and, after
// the last one, the totals, is written out before that source's target is
// put in place (on standard output too: through stdio's buffer, which is
// flushed and checked, so that a report that cannot be written there keeps
// the old target as a file would); the file itself is put in place by
// commit(), after the last source.
class ReportFile final : public conversion_run::Report {
public:
    // The report named `name` ("-": standard output), as text or
    // tab-separated.
    ReportFile(const std::string& name, const Options& options, Console& output);

    report::FindingSink& findings() override { return *findings_; }

    // The next source, under `name` in the report; `last`: no other follows.
    void beginSource(const std::string& name, bool last);
    void endSource() override;
    // The source could not be read to its end, for `error`: the report
    // says so, with the reason.
    void sourceFailed(const std::exception& error);

    // Puts the report in place, writing its end first where the last source
    // did not get that far. `targetsInPlace`: the new targets this run has
    // already committed; a failure here says that they are in place. A
    // failure that a source has told already, with no new target to add to
    // it, is not told again.
    void commit(const std::vector<std::string>& targetsInPlace);

private:
    void writeEnd();
    void flushStandardOutput();

    Console& output_;
    ConsoleSink console_;
    std::optional<ReportFileSink> file_;
    std::unique_ptr<report::FindingSink> findings_;
    bool lastSource_ = false;
    bool ended_ = false;
};

// Whether the report goes where standard output goes.
bool reportsToStandardOutput(const Options& options);

// A report that reaches a file the run reads or writes would be written into
// it or take its place: refused, with `what` saying which of the two `file`
// (as the user named it) is. Any name counts that reaches the file: a link,
// a stream that stands for it ("-" as the report is standard output, "-" as
// `file` is `stream`), a descriptor's name (/dev/stdin, /dev/fd/0). A
// terminal or another device, which keeps nothing a write could overwrite,
// may be both.
void refuseReportNamed(const std::string& report, const std::string& file, const char* stream,
                       std::string_view what);
// The same for the report of `options`, where there is one.
void refuseReportNamed(const Options& options, const std::string& file, const char* stream, std::string_view what);

} // namespace regconv
