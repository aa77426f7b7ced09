#include "commands.h"

#include "files.h"
#include "outcome.h"
#include "plu_table.h"
#include "report.h"
#include "report_file.h"
#include "section_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace regconv {

namespace {

void requireArgumentCount(const Arguments& arguments, std::size_t count, std::string_view command)
{
    if (arguments.size() != count)
        throw UsageError{"regconv " + std::string(command) + ": zła liczba argumentów, potrzeba "
                         + std::to_string(count)};
}

void requireFileName(const std::string& argument, std::string_view command)
{
    if (argument.empty())
        throw UsageError{"regconv " + std::string(command) + ": pusta nazwa pliku"};
}

// The name under which the file layer reaches standard input or output, for
// "-"; any other name as it stands.
std::string fileNameFor(const std::string& argument, const char* streamName)
{
    return argument == kStandardStream ? streamName : argument;
}

// Throws away what a check would write as the target.
class NullSink final : public ByteSink {
public:
    void write(const char*, std::size_t) override {}
};

void requireSectionSource(const std::string& source)
{
    requireFileName(source, "ctx");
    if (source == kStandardStream)
        throw UsageError{"regconv ctx: \"-\" nie może być źródłem, bo plik docelowy powstaje obok źródła;"
                         " plik o nazwie \"-\" to ./-"};
}

int convertSectionFile(const std::string& source, Console& summaryStream, report::FindingSink* findings)
{
    requireSectionSource(source);
    if (findings)
        findings->beginFile(source);
    std::string targetFileName;
    const ctx::ConversionSummary summary = ctx::convertSectionFile(source, targetFileName, findings);
    if (findings)
        findings->endFile();
    summaryStream.print("Plik zapisano jako:    " + targetFileName + " (grup: " + std::to_string(summary.groups)
                        + ", kodów: " + std::to_string(summary.codes)
                        + ", kaucji: " + std::to_string(summary.deposits) + ")\n");
    return kConverted;
}

// One source checked: converted into nothing, with the report.
int checkSource(std::string_view kind, const std::string& argument, report::FindingSink& findings)
{
    requireFileName(argument, "sprawdz");
    const std::string name = fileNameFor(argument, kStandardInputName);
    const std::uint64_t before = findings.toActOn();
    findings.beginFile(argument);
    InputFile source(name);
    NullSink target;
    if (kind == "plu")
        plu::convertPluTable(source, target, {}, &findings);
    else
        ctx::convertSections(source, target, &findings);
    findings.endFile();
    source.close();
    // A broken numbering is one of the findings to act on, as is any loss.
    return findings.toActOn() > before ? kWouldLose : kConverted;
}

} // namespace

int runPlu(Terminal& terminal, const Options& options, const Arguments& arguments)
{
    requireArgumentCount(arguments, 2, "plu");
    for (const std::string& argument : arguments)
        requireFileName(argument, "plu");
    const std::string source = fileNameFor(arguments[0], kStandardInputName);
    const std::string target = fileNameFor(arguments[1], kStandardOutputName);
    const bool tableOnStandardOutput = isStandardOutput(target);
    if (tableOnStandardOutput && reportsToStandardOutput(options))
        throw UsageError{"regconv plu: raport i tabela nie mogą iść razem na standardowe wyjście"};
    refuseReportNamed(options, arguments[0], "plikiem źródłowym");
    refuseReportNamed(options, arguments[1], "plikiem docelowym");
    Console& summaryStream
        = tableOnStandardOutput || reportsToStandardOutput(options) ? terminal.errors : terminal.output;

    std::optional<ReportFile> reportFile;
    report::FindingSink* findings = nullptr;
    if (options.report) {
        reportFile.emplace(options, terminal.output);
        findings = &reportFile->findings();
        findings->beginFile(arguments[0]);
    }
    Console& errors = terminal.errors;
    const plu::ConversionSummary summary = plu::convertPluFile(
        source, target, [&errors](std::string_view message) { errors.print(std::string(message) + "\n"); },
        findings);
    if (reportFile) {
        findings->endFile();
        reportFile->commit();
    }
    summaryStream.print("Zapisano artykułów: " + std::to_string(summary.articlesWritten)
                        + ", pominięto rekordów: " + std::to_string(summary.recordsSkipped) + "\n");
    if (!summary.stoppedOutOfSequence)
        return kConverted;
    const plu::SequenceBreak& at = summary.sequenceBreak;
    errors.print("regconv: numeracja przerwana w rekordzie o indeksie " + std::to_string(at.recordIndex)
                 + " (licząc od 0), od bajtu " + std::to_string(at.byteOffset()) + " pliku \"" + arguments[0]
                 + "\": numer " + std::to_string(at.number) + " po numerze " + std::to_string(at.previousNumber)
                 + "\n");
    return kOutOfSequence;
}

// Each source in turn; one that fails is reported and the rest still run.
// One report covers them all; it is put in place after the last one.
int runCtx(Terminal& terminal, const Options& options, const Arguments& sources)
{
    if (sources.empty())
        throw UsageError{"regconv ctx: brak pliku źródłowego"};
    for (const std::string& source : sources) {
        refuseReportNamed(options, source, "plikiem źródłowym");
        refuseReportNamed(options, ctx::targetNameFor(source), "plikiem docelowym");
    }
    Console& summaryStream = reportsToStandardOutput(options) ? terminal.errors : terminal.output;
    std::optional<ReportFile> reportFile;
    if (options.report)
        reportFile.emplace(options, terminal.output);
    report::FindingSink* findings = reportFile ? &reportFile->findings() : nullptr;

    int status = kConverted;
    for (const std::string& source : sources)
        status = worse(status, reported(terminal.errors, [&] {
                           return convertSectionFile(source, summaryStream, findings);
                       }));
    if (reportFile)
        status = worse(status, reported(terminal.errors, [&] {
                           reportFile->commit();
                           return kConverted;
                       }));
    return status;
}

// What the conversions would not carry over, for each source in turn, as
// one report on standard output; no file is written.
int runCheck(Terminal& terminal, const Options& options, const Arguments& words)
{
    if (options.report)
        throw UsageError{"regconv sprawdz: raport trafia na standardowe wyjście, --raport nie jest potrzebne"};
    if (words.empty() || (words[0] != "plu" && words[0] != "ctx"))
        throw UsageError{"regconv sprawdz: potrzeba rodzaju pliku, plu lub ctx"};
    if (words.size() < 2)
        throw UsageError{"regconv sprawdz " + words[0] + ": brak pliku źródłowego"};
    if (std::count(words.begin() + 1, words.end(), std::string(kStandardStream)) > 1)
        throw UsageError{"regconv sprawdz: \"-\" (standardowe wejście) można podać tylko raz"};

    ConsoleSink console(terminal.output);
    const std::unique_ptr<report::FindingSink> findings
        = options.tabSeparated ? report::tabSeparatedReport(console) : report::textReport(console);
    int status = kConverted;
    for (auto source = words.begin() + 1; source != words.end(); ++source)
        status
            = worse(status, reported(terminal.errors, [&] { return checkSource(words[0], *source, *findings); }));
    findings->finish();
    return status;
}

} // namespace regconv
