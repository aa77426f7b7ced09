#include "plu_table.h"

#include "files.h"
#include "plu_columns.h"
#include "plu_findings.h"
#include "plu_layout.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace plu {
namespace {

using report::Kind;

Record recordAt(std::string_view bytes, std::size_t offset)
{
    return Record(reinterpret_cast<const unsigned char*>(bytes.data() + offset), kRecordSize);
}

// Counts and passes over the records numbered above 1980 that come next, a
// buffer at a time: past its articles, a large file holds nothing else.
std::uint64_t skipNonArticles(BufferedReader& in)
{
    std::uint64_t skipped = 0;
    for (;;) {
        const std::string_view ahead = in.ahead(kRecordSize);
        std::size_t at = 0;
        while (at + kRecordSize <= ahead.size() && recordNumber(recordAt(ahead, at)) > kHighestArticleNumber)
            at += kRecordSize;
        in.skip(at);
        skipped += at / kRecordSize;
        // An article or the end of the data comes next, unless the run
        // reached the end of what was read: then it may go on behind.
        if (at == 0 || at + kRecordSize <= ahead.size())
            return skipped;
    }
}

// The next whole record, taken straight from the reader's buffer (a record
// that two reads cut in two is joined there first); empty at the end, where
// a last part of a record is dropped: `partial` then shows its bytes. Both
// hold until the next record is read.
std::optional<Record> nextRecord(BufferedReader& in, std::string_view& partial)
{
    const std::string_view ahead = in.ahead(kRecordSize);
    if (ahead.size() < kRecordSize) {
        in.skip(ahead.size());
        partial = ahead;
        return std::nullopt;
    }
    in.skip(kRecordSize);
    return recordAt(ahead, 0);
}

void writeHeader(BufferedWriter& out)
{
    for (const Column& column : kColumns) {
        out.write(column.name);
        out.put('\t');
    }
    out.write("\r\n");
}

// The table line of a record, CR LF included; `columnWritten(i, text)` is
// given the text of column i as soon as it is written.
template <typename ColumnWritten>
void buildRecordLine(const Record& record, Line& line, ColumnWritten columnWritten)
{
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const std::size_t start = line.size();
        kColumns[i].write(record, line);
        columnWritten(i, line.textFrom(start));
        line.byte('\t');
    }
    line.byte('\r');
    line.byte('\n');
}

// After a break in the numbering the conversion writes no more; the rest
// is read all the same, so that the summary counts the records left out
// behind the break and the report names them. Returns how many there are.
std::uint64_t readOn(BufferedReader& in, PluFindings& findings, std::uint64_t index)
{
    const std::uint64_t first = index;
    std::string_view partial;
    for (; const std::optional<Record> record = nextRecord(in, partial); ++index)
        findings.notConverted(Kind::PluAfterBreak, *record, index);
    if (!partial.empty())
        findings.partialRecord(partial, index);
    return index - first;
}

// The same count without a report: the whole records in what is left, a
// buffer at a time. The source may be a pipe, so its size is no measure.
std::uint64_t countRecordsLeft(BufferedReader& in)
{
    std::uint64_t bytes = 0;
    for (std::string_view ahead = in.ahead(1); !ahead.empty(); ahead = in.ahead(1)) {
        bytes += ahead.size();
        in.skip(ahead.size());
    }
    return bytes / kRecordSize;
}

// A record numbered above 1980 is passed over: with a report it is named;
// without one, the records above 1980 that follow it are passed over with
// it. Returns how many records were passed over.
std::uint64_t skipAbove1980(BufferedReader& in, const Record& record, std::uint64_t index, PluFindings* findings)
{
    if (!findings)
        return 1 + skipNonArticles(in);
    findings->notConverted(Kind::PluAbove1980, record, index);
    return 1;
}

// The record at `index` breaks the numbering: it is still written, and the
// conversion ends after it.
void breakNumbering(ConversionSummary& summary, const Record& record, std::uint64_t index,
                    std::uint16_t previousNumber, const SequenceNotice& notice)
{
    summary.stoppedOutOfSequence = true;
    summary.sequenceBreak = {index, recordNumber(record), previousNumber};
    if (notice)
        notice(kSequenceMessage);
}

void writeArticle(const Record& record, BufferedWriter& out)
{
    Line line;
    buildRecordLine(record, line, [](std::size_t, std::string_view) {});
    out.write(line.text());
}

// The same line, and what the report makes of the record, which it names by
// the number and name in that line. The numbering broke at this record if
// `summary` says it broke at all: the conversion ends after it.
void writeReportedArticle(const Record& record, std::uint64_t index, BufferedWriter& out, PluFindings& findings,
                          const ConversionSummary& summary)
{
    Line line;
    ColumnTexts written;
    buildRecordLine(record, line, [&](std::size_t column, std::string_view text) { written[column] = text; });
    const report::RecordRef ref = articleRef(index, written[kRecordIdColumn], written[kNameColumn]);
    if (summary.stoppedOutOfSequence)
        findings.sequenceBreak(ref, summary.sequenceBreak.previousNumber);
    out.write(line.text());
    findings.converted(record, ref, written);
}

} // namespace

ConversionSummary convertPluTable(ByteSource& source, ByteSink& target, const SequenceNotice& notice,
                                  report::FindingSink* findingSink, AfterBreak afterBreak)
{
    BufferedReader in(source);
    BufferedWriter out(target);
    ConversionSummary summary;
    std::optional<PluFindings> reporting;
    if (findingSink)
        reporting.emplace(*findingSink);
    PluFindings* const findings = reporting ? &*reporting : nullptr;
    std::uint16_t previousNumber = 0;

    writeHeader(out);
    while (!summary.stoppedOutOfSequence) {
        const std::uint64_t index = summary.articlesWritten + summary.recordsSkipped;
        std::string_view partial;
        const std::optional<Record> next = nextRecord(in, partial);
        if (!next) {
            if (findings && !partial.empty())
                findings->partialRecord(partial, index);
            break;
        }
        const std::uint16_t number = recordNumber(*next);
        if (number > kHighestArticleNumber) {
            summary.recordsSkipped += skipAbove1980(in, *next, index, findings);
            continue;
        }
        if (static_cast<std::uint16_t>(number - previousNumber) != 1)
            breakNumbering(summary, *next, index, previousNumber, notice);
        previousNumber = number;
        if (findings)
            writeReportedArticle(*next, index, out, *findings, summary);
        else
            writeArticle(*next, out);
        ++summary.articlesWritten;
    }
    if (summary.stoppedOutOfSequence && findings)
        summary.recordsSkipped += readOn(in, *findings, summary.articlesWritten + summary.recordsSkipped);
    else if (summary.stoppedOutOfSequence && afterBreak == AfterBreak::ReadOn)
        summary.recordsSkipped += countRecordsLeft(in);
    if (findings)
        findings->finish();
    out.flush();
    return summary;
}

ConversionSummary convertPluFile(const std::string& sourcePath, const std::string& targetPath,
                                 const SequenceNotice& notice, conversion_run::Report* report,
                                 AfterBreak afterBreak)
{
    InputFile source(sourcePath);
    SafeOutputFile target(targetPath, source);
    const ConversionSummary summary
        = convertPluTable(source, target, notice, conversion_run::findingsOf(report), afterBreak);
    conversion_run::finishRun(source, &target, report);
    return summary;
}

} // namespace plu
