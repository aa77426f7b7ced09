#include "plu_table.h"

#include "files.h"
#include "report/collision_index.h"
#include "report/findings.h"
#include "report/record_store.h"
#include "report/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>

namespace plu {
namespace {

using report::Kind;

// A record as it lies in the reader's buffer.
using Record = std::span<const unsigned char, kRecordSize>;

// A number packed into some bits of one byte: (byte >> shift) & mask.
struct BitField {
    std::size_t offset;
    unsigned shift;
    unsigned mask;

    unsigned of(const Record& record) const { return (record[offset] >> shift) & mask; }
};

constexpr BitField kUnit{23, 5, 0x07};
constexpr BitField kPackaging{24, 0, 0x3F};
constexpr BitField kOtherPrice{24, 7, 0x01};
constexpr BitField kTaxRate{25, 4, 0x0F};

// The 13 barcode digits, one nibble each: the low half of byte 2, then
// bytes 3 to 8, upper half first.
constexpr std::array<BitField, 13> kBarcodeDigits{{
    {2, 0, 0xF},
    {3, 4, 0xF},
    {3, 0, 0xF},
    {4, 4, 0xF},
    {4, 0, 0xF},
    {5, 4, 0xF},
    {5, 0, 0xF},
    {6, 4, 0xF},
    {6, 0, 0xF},
    {7, 4, 0xF},
    {7, 0, 0xF},
    {8, 4, 0xF},
    {8, 0, 0xF},
}};

constexpr std::size_t kNameOffset = 9;
constexpr std::size_t kNameLength = 14;
constexpr std::size_t kPriceOffset = 26;
constexpr unsigned kHighestLinkedPackaging = 20;

std::uint16_t recordNumber(const Record& record)
{
    return static_cast<std::uint16_t>(record[0] | (record[1] << 8));
}

std::int32_t price(const Record& record)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 4; i-- > 0;)
        bits = (bits << 8) | record[kPriceOffset + i];
    return static_cast<std::int32_t>(bits); // two's complement
}

// One table line under construction. The longest possible line (a negative
// price, a 14-byte name, every number at its widest) is well under 128 bytes.
class Line {
public:
    void number(std::uint64_t value) { end_ = std::to_chars(end_, text_.end(), value).ptr; }
    void byte(char value) { *end_++ = value; }
    std::string_view text() const { return {text_.data(), size()}; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - text_.data()); }

private:
    std::array<char, 128> text_{};
    char* end_ = text_.data();
};

// Hundredths as units, a full stop and two digits; a negative price gets a
// minus sign before the magnitude.
void writePrice(const Record& record, Line& line)
{
    const std::int64_t hundredths = price(record);
    if (hundredths < 0)
        line.byte('-');
    const std::uint64_t magnitude = static_cast<std::uint64_t>(hundredths < 0 ? -hundredths : hundredths);
    line.number(magnitude / 100);
    line.byte('.');
    line.byte(static_cast<char>('0' + magnitude % 100 / 10));
    line.byte(static_cast<char>('0' + magnitude % 10));
}

// Name bytes without the empty (zero) positions. Tab, LF and CR would split
// the column or the line, so they are written as spaces.
void writeName(const Record& record, Line& line)
{
    for (std::size_t i = kNameOffset; i < kNameOffset + kNameLength; ++i) {
        const char c = static_cast<char>(record[i]);
        if (c == '\0')
            continue;
        line.byte((c == '\t' || c == '\n' || c == '\r') ? ' ' : c);
    }
}

// Digit values above 9 come out as the characters after '9' (":" to "?").
void writeBarcode(const Record& record, Line& line)
{
    for (const BitField& digit : kBarcodeDigits)
        line.byte(static_cast<char>('0' + digit.of(record)));
}

void writeRecordId(const Record& record, Line& line) { line.number(recordNumber(record)); }
void writeTaxRate(const Record& record, Line& line) { line.number(kTaxRate.of(record)); }
void writeDepartment(const Record&, Line& line) { line.byte('1'); }
void writeUnit(const Record& record, Line& line) { line.number(kUnit.of(record) + 1); }
void writeOtherPrice(const Record& record, Line& line) { line.number(kOtherPrice.of(record)); }

void writeLink(const Record& record, Line& line)
{
    const unsigned packaging = kPackaging.of(record);
    line.number(packaging <= kHighestLinkedPackaging ? packaging : 0);
}

class RecordFindings;

struct Column {
    std::string_view name;
    void (*write)(const Record&, Line&);
    // What the column does not carry over one to one, told to the report;
    // none where it carries the source's value as it is.
    void (*check)(const Record&, RecordFindings&) = nullptr;
};

void checkPrice(const Record& record, RecordFindings& findings);
void checkName(const Record& record, RecordFindings& findings);
void checkBarcode(const Record& record, RecordFindings& findings);
void countDepartment(const Record& record, RecordFindings& findings);
void countUnit(const Record& record, RecordFindings& findings);
void checkLink(const Record& record, RecordFindings& findings);

constexpr std::array<Column, 9> kColumns{{
    {"Record_ID", writeRecordId},
    {"plu_price", writePrice, checkPrice},
    {"plu_name", writeName, checkName},
    {"plu_barcode", writeBarcode, checkBarcode},
    {"plu_taxrate", writeTaxRate},
    {"plu_dpt", writeDepartment, countDepartment},
    {"plu_unit", writeUnit, countUnit},
    {"plu_link", writeLink, checkLink},
    {"plu_otherprice", writeOtherPrice},
}};

constexpr std::size_t columnNamed(std::string_view name)
{
    std::size_t index = 0;
    while (kColumns[index].name != name)
        ++index;
    return index;
}

// The columns the report takes a record's number, name and barcode from.
constexpr std::size_t kRecordIdColumn = columnNamed("Record_ID");
constexpr std::size_t kNameColumn = columnNamed("plu_name");
constexpr std::size_t kBarcodeColumn = columnNamed("plu_barcode");

// The parts of a record that the conversion never reads; data there is
// not carried over.
struct UnreadPart {
    std::size_t offset;
    std::size_t length;
    unsigned mask; // the bits not read, of each of its bytes
    std::string_view where;
};

constexpr UnreadPart kUnreadParts[] = {
    {2, 1, 0xF0, "bajt 2, bity 7-4"},   {23, 1, 0x1F, "bajt 23, bity 4-0"}, {24, 1, 0x40, "bajt 24, bit 6"},
    {25, 1, 0x0F, "bajt 25, bity 3-0"}, {30, 4, 0xFF, "bajty 30-33"},
};

// Every bit of a record is either read, by exactly one of the fields above,
// or listed as not read: so the report misses no data a record can hold.
constexpr bool everyBitReadOrListedOnce()
{
    std::array<unsigned, kRecordSize> seen{};
    bool once = true;
    const auto mark = [&](std::size_t offset, unsigned mask) {
        once = once && (seen[offset] & mask) == 0;
        seen[offset] |= mask;
    };
    mark(0, 0xFF); // the record number
    mark(1, 0xFF);
    for (const BitField& digit : kBarcodeDigits)
        mark(digit.offset, digit.mask << digit.shift);
    for (std::size_t i = kNameOffset; i < kNameOffset + kNameLength; ++i)
        mark(i, 0xFF);
    for (const BitField& field : {kUnit, kPackaging, kOtherPrice, kTaxRate})
        mark(field.offset, field.mask << field.shift);
    for (std::size_t i = kPriceOffset; i < kPriceOffset + 4; ++i)
        mark(i, 0xFF);
    for (const UnreadPart& part : kUnreadParts)
        for (std::size_t i = part.offset; i < part.offset + part.length; ++i)
            mark(i, part.mask);
    for (const unsigned bits : seen)
        once = once && bits == 0xFF;
    return once;
}
static_assert(everyBitReadOrListedOnce(), "the layout tables cover every bit of a record once");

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

// Where each column's text ends in a table line; it starts one tab after
// the end of the one before.
using ColumnEnds = std::array<std::size_t, kColumns.size()>;

std::string_view columnOf(std::string_view line, const ColumnEnds& ends, std::size_t column)
{
    const std::size_t start = column == 0 ? 0 : ends[column - 1] + 1;
    return line.substr(start, ends[column] - start);
}

// The table line of a record, CR LF included; `columnEnd(i)` is told when
// column i has been written.
template <typename ColumnEnd>
void buildRecordLine(const Record& record, Line& line, ColumnEnd columnEnd)
{
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        kColumns[i].write(record, line);
        columnEnd(i);
        line.byte('\t');
    }
    line.byte('\r');
    line.byte('\n');
}

// A record as the report names it: its place, its number and its name as
// the table holds it (or would hold it).
class NamedRecord {
public:
    NamedRecord(const Record& record, std::uint64_t index)
    {
        number_.number(recordNumber(record));
        writeName(record, name_);
        ref_ = {.type = report::RecordType::Article,
                .record = index,
                .byte = index * kRecordSize,
                .line = report::kNowhere,
                .number = number_.text(),
                .name = name_.text()};
    }
    const report::RecordRef& ref() const { return ref_; }

private:
    Line number_;
    Line name_;
    report::RecordRef ref_;
};

// The report's part of one conversion: each record checked against the
// layout tables as the conversion passes it, and what the collision checks
// need kept until the end.
class PluFindings {
public:
    explicit PluFindings(report::FindingSink& sink)
        : sink_(sink)
    {
    }

    void add(Kind kind, const report::RecordRef& record, std::string_view source = {},
             std::string_view target = {})
    {
        sink_.add({.kind = kind, .record = record, .source = source, .target = target});
    }
    void count(Kind kind) { sink_.count(kind); }

    // A record written as `line`: what its columns and the parts of it that
    // are not read lose, and its values for the collision checks.
    void converted(const Record& record, std::uint64_t index, std::string_view line, const ColumnEnds& ends);

    // A record read and not written: above 1980, or after a break in the
    // numbering. One that holds nothing but its number loses nothing.
    void notConverted(Kind kind, const Record& record, std::uint64_t index)
    {
        const bool empty = std::all_of(record.begin() + 2, record.end(), [](unsigned char b) { return b == 0; });
        if (empty)
            count(Kind::PluEmptyNotConverted);
        else
            add(kind, NamedRecord(record, index).ref());
    }

    void sequenceBreak(const Record& record, std::uint64_t index, std::uint16_t previousNumber)
    {
        report::Text source;
        source.add("numer ").number(recordNumber(record)).add(" po ").number(previousNumber);
        add(Kind::PluSequenceBreak, NamedRecord(record, index).ref(), source.view());
    }

    void partialRecord(std::string_view bytes, std::uint64_t index)
    {
        report::RecordRef place;
        place.record = index;
        place.byte = index * kRecordSize;
        sink_.add({.kind = Kind::PluPartialRecord,
                   .record = place,
                   .source = bytes,
                   .target = {},
                   .count = bytes.size()});
    }

    // The values that two records or more hold in the table.
    void reportCollisions()
    {
        barcodes_.report(store_, sink_);
        numbers_.report(store_, sink_);
        names_.report(store_, sink_);
    }

private:
    void checkUnreadParts(const Record& record, const report::RecordRef& ref);

    // An all-zero barcode is no barcode (it is kept as no extra text);
    // names compare without the spaces at their end.
    static std::string_view barcodeOf(std::string_view, std::string_view, std::string_view barcode)
    {
        return barcode;
    }
    static std::string_view numberOf(std::string_view number, std::string_view, std::string_view)
    {
        return number;
    }
    static std::string_view nameOf(std::string_view, std::string_view name, std::string_view)
    {
        return report::trimmedRight(name);
    }

    report::FindingSink& sink_;
    report::RecordStore store_{kRecordSize};
    report::CollisionIndex barcodes_{Kind::PluBarcodeCollision, barcodeOf};
    report::CollisionIndex numbers_{Kind::PluNumberCollision, numberOf};
    report::CollisionIndex names_{Kind::PluNameCollision, nameOf};
};

// The findings of the one record being written, for the column checks.
class RecordFindings {
public:
    RecordFindings(PluFindings& findings, const report::RecordRef& record)
        : findings_(findings)
        , record_(record)
    {
    }
    void add(Kind kind, std::string_view source, std::string_view target)
    {
        findings_.add(kind, record_, source, target);
    }
    void count(Kind kind) { findings_.count(kind); }

private:
    PluFindings& findings_;
    const report::RecordRef& record_;
};

void PluFindings::converted(const Record& record, std::uint64_t index, std::string_view line,
                            const ColumnEnds& ends)
{
    const report::RecordRef ref{.type = report::RecordType::Article,
                                .record = index,
                                .byte = index * kRecordSize,
                                .line = report::kNowhere,
                                .number = columnOf(line, ends, kRecordIdColumn),
                                .name = columnOf(line, ends, kNameColumn)};
    RecordFindings findings(*this, ref);
    for (const Column& column : kColumns)
        if (column.check)
            column.check(record, findings);
    checkUnreadParts(record, ref);

    const std::string_view barcode = columnOf(line, ends, kBarcodeColumn);
    const bool noBarcode = barcode.find_first_not_of('0') == std::string_view::npos;
    const std::string_view extra = noBarcode ? std::string_view{} : barcode;
    const report::RecordStore::Id id = store_.add(ref, extra);
    barcodes_.add(barcodeOf(ref.number, ref.name, extra), id);
    numbers_.add(numberOf(ref.number, ref.name, extra), id);
    names_.add(nameOf(ref.number, ref.name, extra), id);
}

void PluFindings::checkUnreadParts(const Record& record, const report::RecordRef& ref)
{
    report::Text found;
    for (const UnreadPart& part : kUnreadParts) {
        const auto bitsOf = [&](std::size_t i) { return (record[i] & part.mask) >> std::countr_zero(part.mask); };
        bool held = false;
        for (std::size_t i = part.offset; i < part.offset + part.length; ++i)
            held = held || bitsOf(i) != 0;
        if (!held)
            continue;
        if (!found.view().empty())
            found.add("; ");
        found.add(part.where).add(':');
        const int digits = (std::popcount(part.mask) + 3) / 4;
        for (std::size_t i = part.offset; i < part.offset + part.length; ++i)
            found.add(' ').hex(bitsOf(i), digits);
    }
    if (!found.view().empty())
        add(Kind::PluUnreadData, ref, found.view());
}

// A negative price is written with a minus sign; whether the ORVA-R7's
// program takes one is not known.
void checkPrice(const Record& record, RecordFindings& findings)
{
    if (price(record) >= 0)
        return;
    report::Text hundredths;
    hundredths.number(price(record));
    Line written;
    writePrice(record, written);
    findings.add(Kind::PluNegativePrice, hundredths.view(), written.text());
}

void checkName(const Record& record, RecordFindings& findings)
{
    const auto splits = [](unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; };
    const auto name = record.subspan(kNameOffset, kNameLength);
    if (std::none_of(name.begin(), name.end(), splits))
        return;
    Line held;
    for (const unsigned char c : name)
        if (c != 0)
            held.byte(static_cast<char>(c));
    Line written;
    writeName(record, written);
    findings.add(Kind::PluNameControl, held.text(), written.text());
}

// The source's nibbles in hex, beside the characters written for them.
void checkBarcode(const Record& record, RecordFindings& findings)
{
    if (std::all_of(kBarcodeDigits.begin(), kBarcodeDigits.end(),
                    [&](const BitField& digit) { return digit.of(record) <= 9; }))
        return;
    report::Text nibbles;
    for (const BitField& digit : kBarcodeDigits)
        nibbles.hex(digit.of(record), 1);
    Line written;
    writeBarcode(record, written);
    findings.add(Kind::PluBarcodeNotDigit, nibbles.view(), written.text());
}

void countDepartment(const Record&, RecordFindings& findings) { findings.count(Kind::PluDepartmentOne); }
void countUnit(const Record&, RecordFindings& findings) { findings.count(Kind::PluUnitFromOne); }

void checkLink(const Record& record, RecordFindings& findings)
{
    const unsigned packaging = kPackaging.of(record);
    if (packaging <= kHighestLinkedPackaging)
        return;
    report::Text held;
    held.number(packaging);
    findings.add(Kind::PluLinkDropped, held.view(), "0");
}

// After a break in the numbering the conversion reads no further; for the
// report the rest is read, so that every record left out is named.
void readOn(BufferedReader& in, PluFindings& findings, std::uint64_t index)
{
    std::string_view partial;
    for (; const std::optional<Record> record = nextRecord(in, partial); ++index)
        findings.notConverted(Kind::PluAfterBreak, *record, index);
    if (!partial.empty())
        findings.partialRecord(partial, index);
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
                    std::uint16_t previousNumber, const SequenceNotice& notice, PluFindings* findings)
{
    summary.stoppedOutOfSequence = true;
    summary.sequenceBreak = {index, recordNumber(record), previousNumber};
    if (notice)
        notice(kSequenceMessage);
    if (findings)
        findings->sequenceBreak(record, index, previousNumber);
}

void writeArticle(const Record& record, std::uint64_t index, BufferedWriter& out, PluFindings* findings)
{
    Line line;
    if (!findings) {
        buildRecordLine(record, line, [](std::size_t) {});
        out.write(line.text());
        return;
    }
    ColumnEnds ends{};
    buildRecordLine(record, line, [&](std::size_t column) { ends[column] = line.size(); });
    out.write(line.text());
    findings->converted(record, index, line.text(), ends);
}

} // namespace

ConversionSummary convertPluTable(ByteSource& source, ByteSink& target, const SequenceNotice& notice,
                                  report::FindingSink* findingSink)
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
            breakNumbering(summary, *next, index, previousNumber, notice, findings);
        previousNumber = number;
        writeArticle(*next, index, out, findings);
        ++summary.articlesWritten;
    }
    if (findings) {
        if (summary.stoppedOutOfSequence)
            readOn(in, *findings, summary.articlesWritten + summary.recordsSkipped);
        findings->reportCollisions();
    }
    out.flush();
    return summary;
}

ConversionSummary convertPluFile(const std::string& sourcePath, const std::string& targetPath,
                                 const SequenceNotice& notice, conversion_run::Report* report)
{
    InputFile source(sourcePath);
    SafeOutputFile target(targetPath, source);
    const ConversionSummary summary = convertPluTable(source, target, notice, conversion_run::findingsOf(report));
    conversion_run::finishRun(source, &target, report);
    return summary;
}

} // namespace plu
