#include "plu_reference.h"

#include "first_difference.h"
#include "plu_table.h"

namespace plu_reference {
namespace {

constexpr std::size_t kRecordSize = 34;
constexpr unsigned kHighestArticle = 1980;

unsigned byteAt(std::string_view record, std::size_t offset) { return static_cast<unsigned char>(record[offset]); }

unsigned recordNumber(std::string_view record) { return byteAt(record, 0) + 256 * byteAt(record, 1); }

// Bytes 26 to 29, lowest first, as a two's complement number.
std::int64_t price(std::string_view record)
{
    std::int64_t value = 0;
    for (std::size_t offset = 29; offset >= 26; --offset)
        value = value * 256 + byteAt(record, offset);
    if (value >= 0x80000000LL)
        value -= 0x100000000LL;
    return value;
}

// A negative price keeps its minus sign in front of the magnitude.
std::string priceText(std::int64_t hundredths)
{
    const std::string sign = hundredths < 0 ? "-" : "";
    const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    const std::int64_t cents = magnitude % 100;
    return sign + std::to_string(magnitude / 100) + "." + std::to_string(cents / 10) + std::to_string(cents % 10);
}

// Zero bytes are empty positions; tab, LF and CR are written as spaces so
// that the table keeps its columns and lines.
std::string nameText(std::string_view record)
{
    std::string name;
    for (std::size_t offset = 9; offset <= 22; ++offset) {
        const char c = record[offset];
        if (c == '\0')
            continue;
        name += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
    return name;
}

// Digit 1 is the low half of byte 2; digits 2 to 13 are bytes 3 to 8,
// upper half first. A nibble above 9 is the character that many past '0'.
std::string barcodeText(std::string_view record)
{
    std::string barcode(1, static_cast<char>('0' + byteAt(record, 2) % 16));
    for (std::size_t offset = 3; offset <= 8; ++offset) {
        barcode += static_cast<char>('0' + byteAt(record, offset) / 16);
        barcode += static_cast<char>('0' + byteAt(record, offset) % 16);
    }
    return barcode;
}

std::string recordLine(std::string_view record)
{
    const unsigned packaging = byteAt(record, 24) % 64;
    const std::string fields[] = {
        std::to_string(recordNumber(record)),
        priceText(price(record)),
        nameText(record),
        barcodeText(record),
        std::to_string(byteAt(record, 25) / 16),
        "1",
        std::to_string(byteAt(record, 23) / 32 + 1),
        std::to_string(packaging <= 20 ? packaging : 0),
        std::to_string(byteAt(record, 24) / 128),
    };
    std::string line;
    for (const std::string& field : fields)
        line += field + "\t";
    return line + "\r\n";
}

std::string breakText(const std::optional<SequenceBreak>& at)
{
    if (!at)
        return "none";
    return "record " + std::to_string(at->recordIndex) + ", number " + std::to_string(at->number) + " after "
        + std::to_string(at->previousNumber);
}

} // namespace

Conversion convert(std::string_view database)
{
    Conversion result;
    result.table = "Record_ID\tplu_price\tplu_name\tplu_barcode\tplu_taxrate\tplu_dpt\tplu_unit\tplu_link\t"
                   "plu_otherprice\t\r\n";
    unsigned previous = 0;
    const std::uint64_t records = database.size() / kRecordSize;
    for (std::uint64_t index = 0; index < records; ++index) {
        const std::string_view record = database.substr(index * kRecordSize, kRecordSize);
        const unsigned number = recordNumber(record);
        if (number > kHighestArticle) {
            ++result.recordsSkipped;
            continue;
        }
        // The difference is taken on the two numbers as unsigned 16-bit values.
        const bool inSequence = (number - previous + 65536) % 65536 == 1;
        if (!inSequence)
            result.sequenceBreak
                = SequenceBreak{index, static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(previous)};
        previous = number;
        result.table += recordLine(record);
        ++result.articlesWritten;
        if (!inSequence)
            break;
    }
    return result;
}

std::string disagreement(std::string_view database, std::string_view table, const plu::ConversionSummary& summary)
{
    const Conversion reference = convert(database);
    std::string differences;
    if (const std::string where = firstDifference(table, reference.table); !where.empty())
        differences += "table: " + where + "\n";
    const auto compare = [&](const char* what, const std::string& fast, const std::string& expected) {
        if (fast != expected)
            differences += std::string(what) + ": fast " + fast + ", reference " + expected + "\n";
    };
    compare("articles written", std::to_string(summary.articlesWritten),
            std::to_string(reference.articlesWritten));
    compare("records skipped", std::to_string(summary.recordsSkipped), std::to_string(reference.recordsSkipped));
    const std::optional<SequenceBreak> fastBreak = summary.stoppedOutOfSequence
        ? std::optional(SequenceBreak{summary.sequenceBreak.recordIndex, summary.sequenceBreak.number,
                                      summary.sequenceBreak.previousNumber})
        : std::nullopt;
    compare("sequence break", breakText(fastBreak), breakText(reference.sequenceBreak));
    return differences;
}

} // namespace plu_reference
