/*
 * Carries out the plu, ctx and sprawdz commands: checks the words given, runs the conversions,
 * prints a summary where files are written, and returns the exit status. An optional report
 * accompanies a run: beginSource comes before a source is converted, its findings follow, and
 * commit comes once, after the last source. Commands that take several sources pass each through
 * reported() and fold the results together with worse(), so one status stands for the whole run.
 */
#include "commands.h"

#include "conversion_run.h"
#include "files.h"
#include "outcome.h"
#include "plu_table.h"
#include "report_file.h"
#include "section_file.h"
#include "shown_name.h"
#include "streams.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Called from SectionRun::convert, not up front, so the sources before a bad name have already
// been converted when this throws.
void requireSectionSource(const std::string& source)
{
    requireFileName(source, "ctx");
    if (source == kStandardStream)
        throw UsageError{"regconv ctx: \"-\" nie może być źródłem, bo plik docelowy powstaje obok źródła;"
                         " plik o nazwie \"-\" to ./-"};
}

// The section files of one ctx command, converted in turn.
struct SectionRun {
    Console& summaryStream;
    ReportFile* report;
    std::vector<std::string> targetsInPlace; // kept for the report, whose failure names them

    int convert(const std::string& source, const std::string& target, bool last)
    {
        requireSectionSource(source);
        // The report must know the source before the conversion starts, because the findings that
        // follow belong to it.
        if (report)
            report->beginSource(source, last);
        const ctx::ConversionSummary summary = ctx::convertSectionFile(source, target, report);
        // Reached only when convertSectionFile has returned, so a source that threw leaves no
        // target in the list.
        if (report)
            targetsInPlace.push_back(target);
        summaryStream.print("Plik zapisano jako:    " + shownFileName(target) + " (grup: "
                            + std::to_string(summary.groups) + ", kodów: " + std::to_string(summary.codes)
                            + ", kaucji: " + std::to_string(summary.deposits) + ")\n");
        return kConverted;
    }
};

// One source checked: converted into nothing, with the report.
int checkSource(std::string_view kind, const std::string& argument, ReportFile& report, bool last)
{
    requireFileName(argument, "sprawdz");
    const std::string name = fileNameFor(argument, kStandardInputName);
    // One report serves all sources, so this source's share is the difference between two
    // readings: 3 before and 5 after gives kWouldLose, 3 and 3 gives kConverted.
    const std::uint64_t before = report.findings().toActOn();
    // The report is given the argument as typed, while the file layer opens the mapped name.
    report.beginSource(argument, last);
    InputFile source(name);
    NullSink target;
    // runCheck has already refused any kind other than plu and ctx, so the else branch means ctx.
    if (kind == "plu")
        plu::convertPluTable(source, target, {}, &report.findings());
    else
        ctx::convertSections(source, target, &report.findings());
    conversion_run::finishRun(source, nullptr, &report);
    // A broken numbering is one of the findings to act on, as is any loss.
    return report.findings().toActOn() > before ? kWouldLose : kConverted;
}

} // namespace

int runPlu(Terminal& terminal, const Options& options, const Arguments& arguments)
{
    // The count comes first because the arguments are read by index below.
    requireArgumentCount(arguments, 2, "plu");
    for (const std::string& argument : arguments)
        requireFileName(argument, "plu");
    const std::string source = fileNameFor(arguments[0], kStandardInputName);
    const std::string target = fileNameFor(arguments[1], kStandardOutputName);
    const bool tableOnStandardOutput = isStandardOutput(target);
    if (tableOnStandardOutput && reportsToStandardOutput(options))
        throw UsageError{"regconv plu: raport i tabela nie mogą iść razem na standardowe wyjście"};
    refuseReportNamed(options, arguments[0], kStandardInputName, "plikiem źródłowym");
    refuseReportNamed(options, arguments[1], kStandardOutputName, "plikiem docelowym");
    // When standard output carries the table or the report, the summary goes to the error stream,
    // so that it does not end up in the middle of that data.
    Console& summaryStream
        = tableOnStandardOutput || reportsToStandardOutput(options) ? terminal.errors : terminal.output;

    std::optional<ReportFile> reportFile;
    if (options.report) {
        reportFile.emplace(*options.report, options, terminal.output);
        // There is just one source here, so it is also the last.
        reportFile->beginSource(arguments[0], true);
    }
    Console& errors = terminal.errors;
    // The notice prints the sequence message while the conversion is still running. AfterBreak
    // keeps its default, ReadOn, so recordsSkipped also counts the records behind a break.
    const plu::ConversionSummary summary = plu::convertPluFile(
        source, target, [&errors](std::string_view message) { errors.print(std::string(message) + "\n"); },
        reportFile ? &*reportFile : nullptr);
    // An exception from convertPluFile passes this by, so the report is committed only after the
    // table has been written.
    if (reportFile)
        reportFile->commit({arguments[1]});
    summaryStream.print("Zapisano artykułów: " + std::to_string(summary.articlesWritten)
                        + ", pominięto rekordów: " + std::to_string(summary.recordsSkipped) + "\n");
    // A break in the numbering is not an exception: the table, the report and the summary are
    // already out, and it only adds the line below and a different exit status.
    if (!summary.stoppedOutOfSequence)
        return kConverted;
    const plu::SequenceBreak& at = summary.sequenceBreak;
    // The index counts from 0 but the message from 1: with 34-byte records, recordIndex 2 is shown
    // as record 3, starting at byte 68.
    errors.print("regconv: numeracja przerwana w rekordzie " + std::to_string(at.recordIndex + 1)
                 + " (licząc od 1), od bajtu " + std::to_string(at.byteOffset()) + " pliku \""
                 + shownFileName(arguments[0]) + "\": numer " + std::to_string(at.number) + " po numerze "
                 + std::to_string(at.previousNumber) + "\n");
    return kOutOfSequence;
}

// Each source in turn; one that fails is reported and the rest still run.
// One report covers them all; it is put in place after the last one.
int runCtx(Terminal& terminal, const Options& options, const Arguments& sources)
{
    if (sources.empty())
        throw UsageError{"regconv ctx: brak pliku źródłowego"};
    // All targets are named and compared with the report's name before the report is opened or a
    // source converted, so a refusal here comes before any output. targets[i] belongs to
    // sources[i], which the loop below relies on.
    std::vector<std::string> targets;
    for (const std::string& source : sources) {
        targets.push_back(ctx::targetNameFor(source));
        refuseReportNamed(options, source, kStandardInputName, "plikiem źródłowym");
        refuseReportNamed(options, targets.back(), kStandardOutputName, "plikiem docelowym");
    }
    std::optional<ReportFile> reportFile;
    if (options.report)
        reportFile.emplace(*options.report, options, terminal.output);
    SectionRun run{.summaryStream = reportsToStandardOutput(options) ? terminal.errors : terminal.output,
                   .report = reportFile ? &*reportFile : nullptr,
                   .targetsInPlace = {}};

    int status = kConverted;
    // The last flag depends on position alone: with three sources it is set at i = 2, whether or
    // not the earlier ones succeeded. A later success does not hide an earlier failure, since
    // worse() keeps the graver status.
    for (std::size_t i = 0; i < sources.size(); ++i)
        status = worse(status,
                       reported(
                           terminal.errors,
                           [&] { return run.convert(sources[i], targets[i], i + 1 == sources.size()); },
                           [&](const std::exception& error) {
                               if (reportFile)
                                   reportFile->sourceFailed(error);
                           }));
    // The commit goes through reported() too, so that its failure counts towards the status like
    // that of a source. It is given only the targets that were finished: two names if one of three
    // sources failed.
    if (reportFile)
        status = worse(status, reported(terminal.errors, [&] {
                           reportFile->commit(run.targetsInPlace);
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
    // The test for an empty list must stand first, as words[0] exists only when it is false.
    if (words.empty() || (words[0] != "plu" && words[0] != "ctx"))
        throw UsageError{"regconv sprawdz: potrzeba rodzaju pliku, plu lub ctx"};
    if (words.size() < 2)
        throw UsageError{"regconv sprawdz " + words[0] + ": brak pliku źródłowego"};
    // Standard input can be read through only once, so a second "-" would find nothing left. The
    // count starts behind the kind, in words[0].
    if (std::count(words.begin() + 1, words.end(), std::string(kStandardStream)) > 1)
        throw UsageError{"regconv sprawdz: \"-\" (standardowe wejście) można podać tylko raz"};
    // The report always goes to standard output here, so "-" stands in for the name that --raport
    // would give.
    for (auto source = words.begin() + 1; source != words.end(); ++source)
        refuseReportNamed(std::string(kStandardStream), *source, kStandardInputName, "plikiem źródłowym");

    ReportFile report(std::string(kStandardStream), options, terminal.output);
    int status = kConverted;
    for (auto source = words.begin() + 1; source != words.end(); ++source)
        status = worse(status,
                       reported(
                           terminal.errors,
                           [&] { return checkSource(words[0], *source, report, source + 1 == words.end()); },
                           [&](const std::exception& error) { report.sourceFailed(error); }));
    // No targets are named, because the conversions wrote into a NullSink. Unlike in runCtx, a
    // failure here leaves as an exception.
    report.commit({});
    return status;
}

} // namespace regconv
