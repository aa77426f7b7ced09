#include "report_command.h"

#include "files.h"
#include "io_error.h"
#include "report/writers.h"
#include "report_text.h"

namespace window {

namespace {

using Command = MenuCommand<ReportCommand>;

constexpr Command kReportMenu[] = {
    {"zapisz", "zapisz", 'z', &ReportCommand::saveClick},
    {"zamknij", "zamknij", 'm', &ReportCommand::closeClick},
};

constexpr const char* kReportFilter = "raport (*.txt)|*.txt|raport dla arkusza (*.tsv)|*.tsv";

// Where a path's file name starts: after its last folder separator.
std::size_t fileNameStart(std::string_view path)
{
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("\\/:");
#else
    const std::size_t separator = path.find_last_of('/');
#endif
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// The report's name offered beside its source: "sklep.ctx" gives
// "sklep_raport.txt".
std::string offeredReportName(std::string_view source)
{
    const std::size_t nameStart = fileNameStart(source);
    const std::size_t dot = source.rfind('.');
    const std::size_t stemEnd = dot == std::string_view::npos || dot <= nameStart ? source.size() : dot;
    return std::string(source.substr(0, stemEnd)) + "_raport.txt";
}

// The form a report is saved in follows the name the user gave it.
bool namesTabSeparated(std::string_view path)
{
    std::string extension(path.substr(path.size() < 4 ? 0 : path.size() - 4));
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".tsv";
}

} // namespace

ReportCommand::ReportCommand(Port& port, Check check)
    : SaveDialog{.kind = FileDialog::Kind::Save,
                 .fileName = "",
                 .filter = kReportFilter,
                 .initialFolder = "",
                 .defaultExtension = "txt",
                 .confirmOverwrite = true}
    , port_(port)
    , check_(check)
{
    showCommand();
}

std::span<const Command> ReportCommand::menu() { return kReportMenu; }

void ReportCommand::choose(const Command& command)
{
    runCommand(port_, [&] { (this->*command.handler)(); });
}

void ReportCommand::setSource(const std::string& source)
{
    source_ = source;
    toActOn_.reset();
    showCommand();
}

void ReportCommand::convert(const std::string& target, const Conversion& conversion)
{
    toActOn_.reset();
    showCommand();
    CountingReport counting;
    counting.findings().beginFile(source_);
    try {
        conversion(&counting);
    } catch (const IoError& error) {
        if (error.fileName() == source_ || error.fileName() == target)
            throw;
        // The only other file a conversion touches is the count's scratch
        // file: without the count the conversion needs none.
        conversion(nullptr);
        return;
    }
    toActOn_ = counting.findings().toActOn();
    showCommand();
}

void ReportCommand::showCommand()
{
    std::string caption(kReportCommandName);
    if (toActOn_)
        caption += " (" + std::to_string(*toActOn_) + ")";
    port_.setCommand(kReportCommandName, caption, !source_.empty());
}

// The report of `source`, read to its end, as text or tab-separated.
void ReportCommand::writeReport(InputFile& source, ByteSink& out, bool tabSeparated)
{
    const auto findings = tabSeparated ? report::tabSeparatedReport(out) : report::textReport(out);
    findings->beginFile(source_);
    NullSink nothing;
    check_(source, nothing, *findings);
    source.close();
    findings->endFile();
    findings->finish();
}

void ReportCommand::show()
{
    InputFile source(source_);
    ReportHead head;
    writeReport(source, head, false);
    port_.showReport(std::string(kReportWindow.captionPrefix) + source_.substr(fileNameStart(source_)),
                     head.text());
}

// Written like a target: whole, or not at all, and never over its source.
// The source is read again, so the file holds the whole report however
// much of it the window shows.
void ReportCommand::saveClick()
{
    SaveDialog.fileName = offeredReportName(source_);
    const auto chosen = port_.chooseFile(SaveDialog);
    if (!chosen)
        return;
    InputFile source(source_);
    SafeOutputFile file(*chosen, source);
    writeReport(source, file, namesTabSeparated(*chosen));
    file.commit();
}

void ReportCommand::closeClick() { port_.closeReport(); }

} // namespace window
