#include "report_file.h"

#include "io_error.h"
#include "outcome.h"
#include "report/writers.h"
#include "shown_name.h"

#include <filesystem>
#include <system_error>

namespace regconv {

namespace {

// What has happened to the targets when the report fails after them.
std::string targetsInPlaceSentence(const std::vector<std::string>& targets)
{
    if (targets.size() == 1)
        return "nowy plik docelowy jest już zapisany: \"" + shownFileName(targets.front()) + "\"";
    return "nowe pliki docelowe (" + std::to_string(targets.size()) + ") są już zapisane";
}

// The report's failure once new targets are in place: the old ones are
// gone whatever becomes of the report, and the message says so.
class FailureAfterTargets final : public IoError {
public:
    FailureAfterTargets(const IoError& error, const std::vector<std::string>& targets)
        : IoError(error)
        , message_(std::string(error.what()) + "; " + targetsInPlaceSentence(targets))
    {
    }

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Whether `name` reaches a terminal or another device, which keeps nothing
// that a write could overwrite; one that cannot be inspected counts as a
// file. On Windows regconv's streams have no file names (sameFile tells
// them apart by name alone), and a device is never compared.
bool isDevice(const std::string& name)
{
#ifdef _WIN32
    (void)name;
    return false;
#else
    std::error_code unknown;
    return std::filesystem::is_character_file(name, unknown);
#endif
}

} // namespace

template <typename Step>
void ReportFileSink::guarded(Step step)
{
    if (failure_)
        std::rethrow_exception(failure_);
    try {
        step();
    } catch (const IoError&) {
        failure_ = std::current_exception();
        throw;
    }
}

void ReportFileSink::write(const char* data, std::size_t size)
{
    guarded([&] { file_.write(data, size); });
}

void ReportFileSink::finishWriting()
{
    guarded([&] { file_.finishWriting(); });
}

void ReportFileSink::commit()
{
    guarded([&] { file_.commit(); });
}

ReportFile::ReportFile(const std::string& name, const Options& options, Console& output)
    : output_(output)
    , console_(output)
{
    ByteSink* sink = &console_;
    if (name != kStandardStream) {
        file_.emplace(name);
        sink = &*file_;
    }
    findings_ = options.tabSeparated ? report::tabSeparatedReport(*sink, options.codePage)
                                     : report::textReport(*sink, options.codePage);
}

void ReportFile::beginSource(const std::string& name, bool last)
{
    lastSource_ = last;
    findings_->beginFile(name);
}

void ReportFile::endSource()
{
    findings_->endFile();
    if (lastSource_)
        writeEnd();
    else
        findings_->flush();
    if (!file_)
        flushStandardOutput();
}

// Once it has failed, standard output fails every source after it too: what
// was lost there leaves a gap that later writes would not make whole. The
// totals that commit() may still write need no check of their own: closing
// the stream tells of a failure that no source told of.
void ReportFile::flushStandardOutput()
{
    if (const int error = output_.flush())
        throw IoError(error, FileOperation::Write, "standardowe wyjście");
}

// A source that could not be opened is told apart from one that failed
// later: nothing of it was read.
void ReportFile::sourceFailed(const std::exception& error)
{
    const auto* fileError = dynamic_cast<const IoError*>(&error);
    const bool notOpened = fileError != nullptr && fileError->operation() == FileOperation::Open;
    try {
        findings_->fileFailed(notOpened ? report::Kind::FileNotOpened : report::Kind::ConversionStopped,
                              error.what());
    } catch (const IoError&) {
        // The findings kept past their bound could not go on to the scratch
        // file (most often because it failed already, stopping this source).
        // They are held in memory, the report of the source is written whole
        // from there, and the source's own failure is the one that is told:
        // nothing is lost, and the sources after it still run.
    }
}

// The totals, and the file on disk.
void ReportFile::writeEnd()
{
    findings_->finish();
    if (file_)
        file_->finishWriting();
    ended_ = true;
}

void ReportFile::commit(const std::vector<std::string>& targetsInPlace)
{
    if (file_ && file_->failed() && targetsInPlace.empty())
        return;
    try {
        if (!ended_)
            writeEnd();
        if (file_)
            file_->commit();
    } catch (const IoError& error) {
        if (targetsInPlace.empty())
            throw;
        throw FailureAfterTargets(error, targetsInPlace);
    }
}

bool reportsToStandardOutput(const Options& options)
{
    return options.report && (*options.report == kStandardStream || isStandardOutput(*options.report));
}

void refuseReportNamed(const std::string& report, const std::string& file, const char* stream,
                       std::string_view what)
{
    const std::string reportReaches = report == kStandardStream ? kStandardOutputName : report;
    const std::string fileReaches = file == kStandardStream ? stream : file;
    if (sameFile(reportReaches, fileReaches) && !isDevice(fileReaches))
        throw UsageError{"regconv: raport nie może być " + std::string(what) + " \"" + shownFileName(file) + "\""};
}

void refuseReportNamed(const Options& options, const std::string& file, const char* stream, std::string_view what)
{
    if (options.report)
        refuseReportNamed(*options.report, file, stream, what);
}

} // namespace regconv
