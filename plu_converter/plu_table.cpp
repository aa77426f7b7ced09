#include "plu_table.h"

#include "files.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>

namespace plu {
namespace {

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
    std::string_view text() const { return {text_.data(), static_cast<std::size_t>(end_ - text_.data())}; }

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

struct Column {
    std::string_view name;
    void (*write)(const Record&, Line&);
};

constexpr std::array<Column, 9> kColumns{{
    {"Record_ID", writeRecordId},
    {"plu_price", writePrice},
    {"plu_name", writeName},
    {"plu_barcode", writeBarcode},
    {"plu_taxrate", writeTaxRate},
    {"plu_dpt", writeDepartment},
    {"plu_unit", writeUnit},
    {"plu_link", writeLink},
    {"plu_otherprice", writeOtherPrice},
}};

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
// a last part of a record is dropped. It holds until the next record is read.
std::optional<Record> nextRecord(BufferedReader& in)
{
    const std::string_view ahead = in.ahead(kRecordSize);
    if (ahead.size() < kRecordSize) {
        in.skip(ahead.size());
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

void writeRecordLine(const Record& record, BufferedWriter& out)
{
    Line line;
    for (const Column& column : kColumns) {
        column.write(record, line);
        line.byte('\t');
    }
    line.byte('\r');
    line.byte('\n');
    out.write(line.text());
}

} // namespace

ConversionSummary convertPluTable(ByteSource& source, ByteSink& target, const SequenceNotice& notice)
{
    BufferedReader in(source);
    BufferedWriter out(target);
    ConversionSummary summary;
    std::uint16_t previousNumber = 0;

    writeHeader(out);
    while (!summary.stoppedOutOfSequence) {
        const std::optional<Record> next = nextRecord(in);
        if (!next)
            break;
        const Record record = *next;
        const std::uint16_t number = recordNumber(record);
        if (number > kHighestArticleNumber) {
            summary.recordsSkipped += 1 + skipNonArticles(in);
            continue;
        }
        if (static_cast<std::uint16_t>(number - previousNumber) != 1) {
            summary.stoppedOutOfSequence = true;
            summary.sequenceBreak = {summary.articlesWritten + summary.recordsSkipped, number, previousNumber};
            if (notice)
                notice(kSequenceMessage);
        }
        previousNumber = number;
        writeRecordLine(record, out);
        ++summary.articlesWritten;
    }
    out.flush();
    return summary;
}

ConversionSummary convertPluFile(const std::string& sourcePath, const std::string& targetPath,
                                 const SequenceNotice& notice)
{
    InputFile source(sourcePath);
    SafeOutputFile target(targetPath, source);
    const ConversionSummary summary = convertPluTable(source, target, notice);
    source.close();
    target.commit();
    return summary;
}

} // namespace plu
