/*
 * Turns a whole database held in memory into the expected table and findings, and words the
 * differences between those and what another conversion gave. convert() walks the records once,
 * writes a line for each one kept and notes a Fate for each record. findFindings() then goes over
 * the same records with those fates, so it can only run once the walk is done. The two
 * disagreement functions each run convert() afresh and return text that stays empty when both
 * sides agree. No state is kept between calls.
 */
#include "plu_reference.h"

#include "first_difference.h"
#include "plu_table.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace plu_reference {
namespace {

using report::Kind;

// Offsets within a record run from 0 to 33. A database of 70 bytes holds two records and 2 bytes
// of an incomplete third.
constexpr std::size_t kRecordSize = 34;
// The highest number still written: 1980 gets a line, 1981 is the first left out.
constexpr unsigned kHighestArticle = 1980;

// The cast matters where char is signed: byte 0xFF has to come out as 255, not as a huge unsigned
// value made from -1.
unsigned byteAt(std::string_view record, std::size_t offset) { return static_cast<unsigned char>(record[offset]); }

// Low byte first, so the result lies between 0 and 65535: bytes C1 07 give 193 + 256 * 7 = 1985.
unsigned recordNumber(std::string_view record) { return byteAt(record, 0) + 256 * byteAt(record, 1); }

// Bytes 26 to 29, lowest first, as a two's complement number.
std::int64_t price(std::string_view record)
{
    // Held in 64 bits so that the unsigned reading of four bytes fits before the sign is worked
    // out, and so that priceText can negate -2147483648.
    std::int64_t value = 0;
    // Goes from the highest byte down, so each step shifts what is already there: 69 00 00 00 ends
    // as 105. The loop stops at offset 25, well before an unsigned offset could wrap.
    for (std::size_t offset = 29; offset >= 26; --offset)
        value = value * 256 + byteAt(record, offset);
    // With the top bit set the value stands for itself less 2^32: FF FF FF FF reads as 4294967295
    // and becomes -1.
    if (value >= 0x80000000LL)
        value -= 0x100000000LL;
    return value;
}

// A negative price keeps its minus sign in front of the magnitude.
std::string priceText(std::int64_t hundredths)
{
    // The sign is kept apart because -7 / 100 is 0, which has no minus to show; -7 must give
    // "-0.07".
    const std::string sign = hundredths < 0 ? "-" : "";
    const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    const std::int64_t cents = magnitude % 100;
    // The two cents digits are made one by one, so the leading zero stays: 105 gives "1", ".",
    // "0", "5".
    return sign + std::to_string(magnitude / 100) + "." + std::to_string(cents / 10) + std::to_string(cents % 10);
}

// Zero bytes are empty positions; tab, LF and CR are written as spaces so
// that the table keeps its columns and lines.
std::string nameText(std::string_view record)
{
    std::string name;
    // The name field is 14 bytes, offsets 9 to 22 inclusive.
    for (std::size_t offset = 9; offset <= 22; ++offset) {
        const char c = record[offset];
        // A zero byte is passed over and does not end the name: "AB", a zero, "CD" gives "ABCD".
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
    // The remainder drops the upper half of byte 2, which is no part of the barcode; unreadFields
    // reports it instead.
    std::string barcode(1, static_cast<char>('0' + byteAt(record, 2) % 16));
    // Six bytes of two digits each, with the one before them, always make 13 characters. Byte 0xBC
    // gives ';' and '<', the characters 11 and 12 past '0'.
    for (std::size_t offset = 3; offset <= 8; ++offset) {
        barcode += static_cast<char>('0' + byteAt(record, offset) / 16);
        barcode += static_cast<char>('0' + byteAt(record, offset) % 16);
    }
    return barcode;
}

// One table line. The fields stand in the order of the header in convert(), and each is followed
// by a tab, the last one too, so a line ends in tab, CR, LF.
std::string recordLine(std::string_view record)
{
    // The low six bits, 0 to 63. Byte 0x95 is 149: 149 % 64 = 21, above 20 and so written as 0,
    // while 149 / 128 = 1 sets the last column.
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

// What becomes of a record read.
enum class Fate { Written, Above1980, AfterBreak };

// A record as a finding names it: its number and name as the table holds them.
RecordSeen article(std::uint64_t index, std::string_view record)
{
    // The number is the one stored in the record, the index its place in the file; the two part
    // ways as soon as a record is skipped or a number repeats. The byte offset follows from the
    // index.
    return {index, report::kNowhere, std::to_string(recordNumber(record)), nameText(record), index * kRecordSize};
}

// Nothing but its number: every byte after the first two is zero.
bool holdsOnlyItsNumber(std::string_view record) { return record.find_first_not_of('\0', 2) == std::string::npos; }

// Takes the highest digit first and pads with zeros to the width asked for: 0x1F in two digits is
// "1F", 1 is "01". Bits above that width are dropped.
std::string hexDigits(unsigned value, int digits)
{
    std::string text;
    for (int digit = digits - 1; digit >= 0; --digit)
        text += "0123456789ABCDEF"[(value >> (4 * digit)) % 16];
    return text;
}

// The bits no column reads, a field for each part that holds any.
std::vector<FieldSeen> unreadFields(std::string_view record)
{
    std::vector<FieldSeen> fields;
    // Adds a field only when its bits are not all zero, so a record with nothing unread gives an
    // empty list and, in findingsOfWritten, no finding.
    const auto add = [&](const char* name, unsigned bits, int digits) {
        if (bits != 0)
            fields.push_back({name, 0, 0, hexDigits(bits, digits)});
    };
    // The names count bytes from 1 and the code from 0, so "bajt 3" is offset 2.
    add("bajt 3 rekordu, bity 7–4 (obok 1. cyfry kodu kreskowego)", byteAt(record, 2) / 16, 1);
    add("bajt 24 rekordu, bity 4–0 (obok numeru jednostki)", byteAt(record, 23) % 32, 2);
    add("bajt 25 rekordu, bit 6 (między numerem opakowania a znacznikiem innej ceny)", byteAt(record, 24) / 64 % 2,
        1);
    add("bajt 26 rekordu, bity 3–0 (obok numeru stawki podatku)", byteAt(record, 25) % 16, 1);
    // These four bytes are shown together as soon as one of them is set: a lone 01 at the end
    // gives "00 00 00 01".
    if (record.substr(30, 4).find_first_not_of('\0') != std::string::npos)
        fields.push_back({"bajty 31–34 rekordu (za ceną)", 0, 0,
                          hexDigits(byteAt(record, 30), 2) + " " + hexDigits(byteAt(record, 31), 2) + " "
                              + hexDigits(byteAt(record, 32), 2) + " " + hexDigits(byteAt(record, 33), 2)});
    return fields;
}

// What a written record does not carry over, in the order of the table's
// columns, then the parts not read.
void findingsOfWritten(std::uint64_t index, std::string_view record, std::vector<FindingSeen>& findings)
{
    const RecordSeen at = article(index, record);
    // Pairs the stored number with the text in the table, such as "-500" with "-5.00".
    if (price(record) < 0)
        findings.push_back({Kind::PluNegativePrice, at, std::to_string(price(record)), priceText(price(record))});
    // The name without its zero bytes but with tab, LF and CR still in it, to set against
    // nameText, which has turned them into spaces.
    std::string held;
    for (const char c : record.substr(9, 14))
        if (c != '\0')
            held += c;
    if (held.find_first_of("\t\n\r") != std::string::npos)
        findings.push_back({Kind::PluNameControl, at, held, nameText(record)});
    // The 13 barcode nibbles in hexadecimal, so that a value above 9 shows as a letter: 0x0A, 0xBC
    // begin "ABC" where the table has ":;<".
    std::string nibbles = hexDigits(byteAt(record, 2) % 16, 1);
    for (std::size_t offset = 3; offset <= 8; ++offset)
        nibbles += hexDigits(byteAt(record, offset), 2);
    if (nibbles.find_first_of("ABCDEF") != std::string::npos)
        findings.push_back({Kind::PluBarcodeNotDigit, at, nibbles, barcodeText(record)});
    if (byteAt(record, 24) % 64 > 20)
        findings.push_back({Kind::PluLinkDropped, at, std::to_string(byteAt(record, 24) % 64), "0"});
    if (std::vector<FieldSeen> fields = unreadFields(record); !fields.empty())
        findings.push_back({.kind = Kind::PluUnreadData, .at = at, .fields = std::move(fields)});
}

// The records left out, a stretch of the same fate at a time: one that holds
// nothing but numbers is counted, any other is one finding over the whole
// stretch (a record alone is no run). Each finding with the index it goes
// in the file's order by.
void findingsOfLeftOut(std::string_view database, const std::vector<Fate>& fates,
                       std::vector<std::pair<std::uint64_t, FindingSeen>>& keyed, Conversion& result)
{
    const auto recordAt = [&](std::size_t i) { return database.substr(i * kRecordSize, kRecordSize); };
    // There is no step in the loop header: each round handles the stretch from first up to end,
    // and the next begins at end. As end is at least first + 1, the loop always moves on.
    for (std::size_t first = 0; first < fates.size();) {
        std::size_t end = first + 1;
        while (end < fates.size() && fates[end] == fates[first])
            ++end;
        if (fates[first] != Fate::Written) {
            // One record with data is enough to make the whole stretch a finding, and the empty
            // records in it then count towards that finding instead of towards
            // PluEmptyNotConverted.
            bool data = false;
            for (std::size_t i = first; i < end; ++i)
                data = data || !holdsOnlyItsNumber(recordAt(i));
            const std::uint64_t count = end - first;
            const Kind kind = fates[first] == Fate::Above1980 ? Kind::PluAbove1980 : Kind::PluAfterBreak;
            if (!data)
                result.byRule[static_cast<std::size_t>(Kind::PluEmptyNotConverted)] += count;
            else
                keyed.emplace_back(
                    first,
                    FindingSeen{.kind = kind,
                                .at = article(first, recordAt(first)),
                                .count = count > 1 ? count : report::kNowhere,
                                .last = count > 1 ? article(end - 1, recordAt(end - 1)) : RecordSeen{}});
        }
        first = end;
    }
}

// The findings of the whole file, sorted by the record each starts at.
void findFindings(std::string_view database, const std::vector<Fate>& fates, Conversion& result)
{
    // Findings are gathered with their record index as key, because those of written records and
    // those of stretches left out come from two separate passes.
    std::vector<std::pair<std::uint64_t, FindingSeen>> keyed;
    for (std::size_t i = 0; i < fates.size(); ++i) {
        if (fates[i] != Fate::Written)
            continue;
        const std::string_view record = database.substr(i * kRecordSize, kRecordSize);
        std::vector<FindingSeen> own;
        // Put in before the record's other findings, and the stable sort below keeps it there.
        if (result.sequenceBreak && result.sequenceBreak->recordIndex == i)
            own.push_back({Kind::PluSequenceBreak, article(i, record),
                           "numer " + std::to_string(recordNumber(record)) + " po "
                               + std::to_string(result.sequenceBreak->previousNumber)});
        findingsOfWritten(i, record, own);
        for (FindingSeen& finding : own)
            keyed.emplace_back(i, std::move(finding));
        // These two kinds give no finding of their own; they are counted once for each record
        // written, whatever it holds.
        ++result.byRule[static_cast<std::size_t>(Kind::PluUnitFromOne)];
        ++result.byRule[static_cast<std::size_t>(Kind::PluDepartmentOne)];
    }
    findingsOfLeftOut(database, fates, keyed, result);
    // What is left after the last whole record, 0 to 33 bytes. With no remainder the start equals
    // the size, for which substr gives an empty view.
    const std::string_view partial = database.substr(fates.size() * kRecordSize);
    if (partial.find_first_not_of('\0') != std::string_view::npos)
        keyed.emplace_back(fates.size(),
                           FindingSeen{Kind::PluPartialRecord,
                                       {fates.size(), report::kNowhere, "", "", fates.size() * kRecordSize},
                                       std::string(partial),
                                       "",
                                       partial.size()});
    // The sort has to be stable: findings of one record share a key and must stay in the order
    // they were made. The incomplete record's key is the record count, so it comes last.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [index, finding] : keyed)
        result.findings.push_back(std::move(finding));
}

std::string shown(const FindingSeen& finding)
{
    std::ostringstream text;
    PrintTo(finding, &text);
    return escaped(text.str());
}

// Both sides of the comparison become text, so a missing break compares as "none" against a real
// one.
std::string breakText(const std::optional<SequenceBreak>& at)
{
    if (!at)
        return "none";
    return "record " + std::to_string(at->recordIndex) + ", number " + std::to_string(at->number) + " after "
        + std::to_string(at->previousNumber);
}

} // namespace

// The record that breaks the numbering is still written; only those after it are left out.
Conversion convert(std::string_view database)
{
    Conversion result;
    result.table = "Record_ID\tplu_price\tplu_name\tplu_barcode\tplu_taxrate\tplu_dpt\tplu_unit\tplu_link\t"
                   "plu_otherprice\t\r\n";
    // Starting from 0 makes 1 the only first number that does not break the sequence.
    unsigned previous = 0;
    const std::uint64_t records = database.size() / kRecordSize;
    std::vector<Fate> fates;
    for (std::uint64_t index = 0; index < records; ++index) {
        const std::string_view record = database.substr(index * kRecordSize, kRecordSize);
        const unsigned number = recordNumber(record);
        // A break is tested before the number, so behind it an article above 1980 counts as
        // AfterBreak. The early continue leaves previous alone: 1, 2, 5000, 3 is still in
        // sequence.
        if (result.sequenceBreak || number > kHighestArticle) {
            fates.push_back(result.sequenceBreak ? Fate::AfterBreak : Fate::Above1980);
            ++result.recordsSkipped;
            continue;
        }
        // The difference is taken on the two numbers as unsigned 16-bit values.
        if ((number - previous + 65536) % 65536 != 1)
            result.sequenceBreak
                = SequenceBreak{index, static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(previous)};
        previous = number;
        result.table += recordLine(record);
        ++result.articlesWritten;
        fates.push_back(Fate::Written);
    }
    // Needs a fate for every whole record and the break already set, as it reads both.
    findFindings(database, fates, result);
    return result;
}

std::string disagreement(std::string_view database, std::string_view table, const plu::ConversionSummary& summary)
{
    const Conversion reference = convert(database);
    std::string differences;
    // An empty text from firstDifference counts as equal tables.
    if (const std::string where = firstDifference(table, reference.table); !where.empty())
        differences += "table: " + where + "\n";
    const auto compare = [&](const char* what, const std::string& fast, const std::string& expected) {
        if (fast != expected)
            differences += std::string(what) + ": fast " + fast + ", reference " + expected + "\n";
    };
    compare("articles written", std::to_string(summary.articlesWritten),
            std::to_string(reference.articlesWritten));
    compare("records skipped", std::to_string(summary.recordsSkipped), std::to_string(reference.recordsSkipped));
    // The summary's break is looked at only when its flag is set; without the flag the break
    // compares as "none".
    const std::optional<SequenceBreak> fastBreak = summary.stoppedOutOfSequence
        ? std::optional(SequenceBreak{summary.sequenceBreak.recordIndex, summary.sequenceBreak.number,
                                      summary.sequenceBreak.previousNumber})
        : std::nullopt;
    compare("sequence break", breakText(fastBreak), breakText(reference.sequenceBreak));
    return differences;
}

std::string reportDisagreement(std::string_view database, const std::vector<FindingSeen>& findings,
                               const report::Counts& counts)
{
    const Conversion reference = convert(database);
    std::vector<FindingSeen> fast;
    // This conversion makes no collision findings, so they are taken out of the other list before
    // the two are lined up.
    for (const FindingSeen& finding : findings)
        if (report::infoOf(finding.kind).weight != report::Weight::Collision)
            fast.push_back(finding);
    std::string differences;
    // The form with both ends stops at the end of the shorter list, so one finding too many on
    // either side shows as an iterator not yet at its end.
    const auto [fastEnd, referenceEnd]
        = std::mismatch(fast.begin(), fast.end(), reference.findings.begin(), reference.findings.end());
    // Only the first difference is told, and its position counts the findings left after the
    // collisions were taken out.
    if (fastEnd != fast.end() || referenceEnd != reference.findings.end())
        differences += "finding " + std::to_string(fastEnd - fast.begin()) + ": fast "
            + (fastEnd != fast.end() ? shown(*fastEnd) : "none") + ", reference "
            + (referenceEnd != reference.findings.end() ? shown(*referenceEnd) : "none") + "\n";
    // The three kinds this conversion keeps a count of. The other entries of byRule stay zero
    // here, so comparing them would report differences that are none.
    for (const Kind kind : {Kind::PluEmptyNotConverted, Kind::PluUnitFromOne, Kind::PluDepartmentOne}) {
        const auto i = static_cast<std::size_t>(kind);
        if (counts[i] != reference.byRule[i])
            differences += std::string(report::infoOf(kind).id) + ": fast " + std::to_string(counts[i])
                + ", reference " + std::to_string(reference.byRule[i]) + "\n";
    }
    return differences;
}

} // namespace plu_reference
