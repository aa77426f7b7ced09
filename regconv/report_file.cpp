#include "report_file.h"

#include "io_error.h"
#include "outcome.h"

namespace regconv {

void ReportFileSink::write(const char* data, std::size_t size)
{
    if (failure_)
        std::rethrow_exception(failure_);
    try {
        file_.write(data, size);
    } catch (const IoError&) {
        failure_ = std::current_exception();
        throw;
    }
}

void ReportFileSink::commit()
{
    if (failure_)
        std::rethrow_exception(failure_);
    file_.commit();
}

ReportFile::ReportFile(const Options& options, Console& output)
    : console_(output)
{
    ByteSink* sink = &console_;
    if (*options.report != kStandardStream) {
        file_.emplace(*options.report);
        sink = &*file_;
    }
    findings_ = options.tabSeparated ? report::tabSeparatedReport(*sink) : report::textReport(*sink);
}

void ReportFile::commit()
{
    findings_->finish();
    if (file_)
        file_->commit();
}

bool reportsToStandardOutput(const Options& options)
{
    return options.report && (*options.report == kStandardStream || isStandardOutput(*options.report));
}

void refuseReportNamed(const Options& options, const std::string& file, std::string_view what)
{
    if (options.report && *options.report != kStandardStream && file != kStandardStream
        && sameFile(*options.report, file))
        throw UsageError{"regconv: raport nie może być " + std::string(what) + " \"" + file + "\""};
}

} // namespace regconv
