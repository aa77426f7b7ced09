// The report of a conversion (--raport): a file written like a target,
// whole or not at all, or standard output for "-".
#pragma once

#include "console.h"
#include "dispatch.h"
#include "files.h"
#include "report.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace regconv {

// The report file, which once a write failed fails every later one with the
// same error: what was lost with the failed write must not leave a gap in a
// report that later writes would make look whole.
class ReportFileSink final : public ByteSink {
public:
    explicit ReportFileSink(const std::string& path)
        : file_(path)
    {
    }

    void write(const char* data, std::size_t size) override;
    void commit();

private:
    SafeOutputFile file_;
    std::exception_ptr failure_;
};

class ReportFile {
public:
    // `options.report` names the report.
    ReportFile(const Options& options, Console& output);

    report::FindingSink& findings() { return *findings_; }

    void commit();

private:
    ConsoleSink console_;
    std::optional<ReportFileSink> file_;
    std::unique_ptr<report::FindingSink> findings_;
};

// Whether the report goes where standard output goes.
bool reportsToStandardOutput(const Options& options);

// A report named like a file the conversion reads or writes would take its
// place: refused, with `what` saying which of the two `file` is.
void refuseReportNamed(const Options& options, const std::string& file, std::string_view what);

} // namespace regconv
