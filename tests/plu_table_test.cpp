/*
 * Checks plu::convertPluTable on records built in memory. The first tests convert without a report
 * and look at the table text, the messages and the summary. Those after them pass a CapturingSink
 * as well and compare the findings, the counts and the code page told from the names. The last
 * group checks how records left out are counted and what is read behind a break in the numbering.
 * Most tests go through convert() or convertReporting(), which set up fresh streams for each run,
 * so no test depends on another.
 */
#include "case_names.h"
#include "finding_capture.h"
#include "memory_streams.h"
#include "plu_table.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// 94 bytes and a CR LF. The tab before the CR is part of the format: every column, the last
// included, ends in one.
const std::string kHeader = "Record_ID\tplu_price\tplu_name\tplu_barcode\tplu_taxrate\tplu_dpt\tplu_unit\tplu_"
                            "link\tplu_otherprice\t\r\n";

// A record whose bytes 30..33, which no column of the table reads, hold a
// value that would show if one did.
PluRecord record() { return PluRecord().bytes30to33("\xAA\xBB\xCC\xDD"); }

// One record for each number, in the order given. All of them carry data in bytes 30 to 33, so
// with a report each written one would give a PluUnreadData finding; the report tests build on
// article() instead.
std::string records(const std::vector<std::uint16_t>& numbers)
{
    std::string bytes;
    for (std::uint16_t n : numbers)
        bytes += record().number(n).bytes();
    return bytes;
}

// What one run without a report left behind, kept after its streams are gone.
struct Conversion {
    std::string table;
    std::vector<std::string> messages;
    plu::ConversionSummary summary;
};

// Converts with no report and with the default behaviour at a break, which reads on to the end of
// the source. MemorySource only views `source`, which lives longer than the call.
Conversion convert(const std::string& source)
{
    MemorySource in(source);
    StringSink out;
    Conversion run;
    // Each message is copied into a string of its own, so it can be looked at after the conversion
    // has returned.
    run.summary = plu::convertPluTable(in, out, [&](std::string_view m) { run.messages.emplace_back(m); });
    run.table = out.text();
    return run;
}

// The table lines after the header, without their CR LF.
std::vector<std::string> bodyLines(const std::string& table)
{
    std::vector<std::string> lines;
    // Skips the header, so the table must have one ended by CR LF; a table with nothing after it
    // gives no lines.
    std::size_t start = table.find("\r\n") + 2;
    // Every line has to end in CR LF. The start then lands just behind the last one, at the
    // table's size, and the loop is over.
    while (start < table.size()) {
        const std::size_t end = table.find("\r\n", start);
        lines.push_back(table.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Field `column` (0-based) of the only record line produced from `rec`.
std::string field(const PluRecord& rec, std::size_t column)
{
    // Runs a whole conversion for one field, so the record must be one that gets written: with a
    // number above 1980 there would be no line to take it from.
    const auto lines = bodyLines(convert(rec.bytes()).table);
    // This check does not stop the test; with no line at all, at(0) below throws and the test
    // fails there.
    EXPECT_EQ(lines.size(), 1u);
    std::size_t start = 0;
    // Each round moves past one more tab: for column 2 the start ends up behind the second tab, at
    // the name.
    for (std::size_t i = 0; i < column; ++i)
        start = lines.at(0).find('\t', start) + 1;
    // The closing tab is found for the last column too, as a line ends in a tab. An empty field
    // has its tab at the start and gives an empty string.
    return lines.at(0).substr(start, lines.at(0).find('\t', start) - start);
}

// In the order of kHeader, since field() uses the value as the number of tabs to skip. A column
// moved in the table has to move here too.
enum Column { kId, kPrice, kName, kBarcode, kTax, kDpt, kUnit, kLink, kOtherPrice };

// Whole lines are compared here, separators and fixed columns included, which the tests of single
// fields below do not look at.
TEST(PluTable, WorkedExamplesGiveTheirLinesByteForByte)
{
    // The last two barcode bytes, 0x01 and 0x23, give the digits 0, 1, 2, 3 after nine zeros. The
    // upper half of byte 25 is 1, the tax rate.
    const PluRecord water
        = record().number(1).price(105).name("WODA 1,5L").barcode({0, 0, 0, 0, 0, 0x01, 0x23}).byte25(0x10);
    // Byte 23 holds 1 in its top three bits and gives unit 2. Byte 24 is 0x95: the top bit gives
    // other price 1, the low six bits are 21, above 20, so the link is 0. The record has no name
    // and no barcode, which gives an empty field and thirteen zeros.
    const PluRecord second = record().number(2).price(1250).byte23(1 << 5).byte24(0x95).byte25(0x30);

    const Conversion run = convert(water.bytes() + second.bytes());

    EXPECT_EQ(run.table,
              kHeader
                  + "1\t1.05\tWODA 1,5L\t0000000000123\t1\t1\t1\t0\t0\t\r\n"
                    "2\t12.50\t\t0000000000000\t3\t1\t2\t0\t1\t\r\n");
    // Numbers 1 and 2 follow on from the 0 that counting starts from, so no message is due.
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.summary.articlesWritten, 2u);
}

// The size is checked apart from the text, so a slip made alike in kHeader and in the converter
// would still show.
TEST(PluTable, EmptySourceGivesTheHeaderAloneNinetyFourBytesThenCrLf)
{
    const std::string table = convert("").table;
    EXPECT_EQ(table.size(), 96u);
    EXPECT_EQ(table.substr(94), "\r\n");
    EXPECT_EQ(table, kHeader);
}

TEST(PluTable, ShortAndPartialFilesIgnoreTrailingBytes)
{
    // From a single byte up to 33, one short of a whole record.
    for (std::size_t extra : {1u, 17u, 33u}) {
        SCOPED_TRACE(extra);
        // With no whole record before them, the trailing bytes leave a table with nothing but its
        // header.
        EXPECT_EQ(convert(std::string(extra, '\x01')).table, kHeader);
        // Taken for a record, bytes of 03 would have the number 0x0303 = 771, which does not
        // follow 2: there would be a third line and a message.
        const Conversion run = convert(records({1, 2}) + std::string(extra, '\x03'));
        EXPECT_EQ(bodyLines(run.table).size(), 2u);
        EXPECT_TRUE(run.messages.empty());
    }
}

// One record and the text expected in one of its columns. A record that matters to two columns,
// such as byte 24 at 0xFF, stands in two cases.
struct FieldCase {
    const char* what;
    PluRecord rec;
    Column column;
    std::string expected;
};

// GoogleTest finds this overload through the type of its argument and prints the case's
// description; without it, it would fall back on dumping the bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.what; }

class PluFields : public testing::TestWithParam<FieldCase> {};

// One body for all the groups of cases below, each of which adds its own rows to PluFields.
TEST_P(PluFields, FieldText) { EXPECT_EQ(field(GetParam().rec, GetParam().column), GetParam().expected); }

// The edges are prices below 1.00, which need their zeros, and the ends of the 32-bit range. For
// -7 the whole part is 0 and the minus must still show; the magnitude of INT32_MIN, 2147483648,
// does not fit in a signed 32-bit number.
INSTANTIATE_TEST_SUITE_P(Prices, PluFields,
                         testing::Values(FieldCase{"zero", record().price(0), kPrice, "0.00"},
                                         FieldCase{"7", record().price(7), kPrice, "0.07"},
                                         FieldCase{"100", record().price(100), kPrice, "1.00"},
                                         FieldCase{"999", record().price(999), kPrice, "9.99"},
                                         FieldCase{"largest", record().price(2147483647), kPrice, "21474836.47"},
                                         FieldCase{"minus 105", record().price(-105), kPrice, "-1.05"},
                                         FieldCase{"minus 7", record().price(-7), kPrice, "-0.07"},
                                         FieldCase{"smallest", record().price(INT32_MIN), kPrice, "-21474836.48"}),
                         nameOf<FieldCase>);

// The s suffix on "AB\0CD" keeps the zero byte and what follows it; a plain literal would end at
// the zero. Bytes from 0x80 up must pass through as they are, as the table is written in the code
// page of the names.
INSTANTIATE_TEST_SUITE_P(
    Names, PluFields,
    testing::Values(FieldCase{"zero bytes dropped anywhere", record().name("AB\0CD"s), kName, "ABCD"},
                    FieldCase{"fourteen bytes whole", record().name("ABCDEFGHIJKLMN"), kName, "ABCDEFGHIJKLMN"},
                    FieldCase{"trailing spaces kept", record().name("SOK  "), kName, "SOK  "},
                    FieldCase{"all zero is empty", record(), kName, ""},
                    FieldCase{"8-bit bytes unchanged", record().name("\xA5\xB9\xFF\x80"), kName,
                              "\xA5\xB9\xFF\x80"},
                    FieldCase{"tab, LF and CR become spaces", record().name("A\tB\nC\rD"), kName, "A B C D"}),
    nameOf<FieldCase>);

// Seven bytes hold 13 digits: the low half of the first, then both halves of the other six. So
// 0x0A, 0xBC, 0xDE, 0xF0 reads as 10 to 15 and then 0, written as the characters that far past
// '0'. In 0xF0 as the first byte the F belongs to no digit.
INSTANTIATE_TEST_SUITE_P(
    Barcodes, PluFields,
    testing::Values(FieldCase{"digits in order", record().barcode({0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23}),
                              kBarcode, "1234567890123"},
                    FieldCase{"nibbles 10 to 15", record().barcode({0x0A, 0xBC, 0xDE, 0xF0, 0, 0, 0}), kBarcode,
                              ":;<=>?0000000"},
                    FieldCase{"upper half of byte 2 unread", record().barcode({0xF0, 0, 0, 0, 0, 0, 0}), kBarcode,
                              "0000000000000"}),
    nameOf<FieldCase>);

// Byte 24 has three parts: 0x54 is 64 + 20, so with bit 6 left out the link is 20. 0x21 is
// packaging 33; a mask of five bits would make it 1 and write a wrong link instead of 0. Byte 23
// keeps its top three bits plus one, so 0xE0 gives 8 and 0x1F gives 1. Byte 25 gives its upper
// half, so 0xF0 is 15 and 0x0F is 0.
INSTANTIATE_TEST_SUITE_P(
    SettingBytes, PluFields,
    testing::Values(FieldCase{"byte24 20: link", record().byte24(20), kLink, "20"},
                    FieldCase{"byte24 20: no other price", record().byte24(20), kOtherPrice, "0"},
                    FieldCase{"byte24 21: link dropped", record().byte24(21), kLink, "0"},
                    FieldCase{"byte24 FF: link", record().byte24(0xFF), kLink, "0"},
                    FieldCase{"byte24 FF: other price", record().byte24(0xFF), kOtherPrice, "1"},
                    FieldCase{"byte24 80: link", record().byte24(0x80), kLink, "0"},
                    FieldCase{"byte24 80: other price", record().byte24(0x80), kOtherPrice, "1"},
                    FieldCase{"byte24 0x54: bit 6 unread", record().byte24(0x54), kLink, "20"},
                    // Packagings 32 to 63 are above 20 whatever their low five bits hold.
                    FieldCase{"byte24 0x20: packaging 32 dropped", record().byte24(0x20), kLink, "0"},
                    FieldCase{"byte24 0x21: packaging 33 dropped", record().byte24(0x21), kLink, "0"},
                    FieldCase{"byte24 0x34: packaging 52 dropped", record().byte24(0x34), kLink, "0"},
                    FieldCase{"byte23 00", record().byte23(0x00), kUnit, "1"},
                    FieldCase{"byte23 1F", record().byte23(0x1F), kUnit, "1"},
                    FieldCase{"byte23 E0", record().byte23(0xE0), kUnit, "8"},
                    FieldCase{"byte25 F0", record().byte25(0xF0), kTax, "15"},
                    FieldCase{"byte25 0F", record().byte25(0x0F), kTax, "0"},
                    FieldCase{"dpt always 1", record().byte23(0xFF).byte24(0xFF).byte25(0xFF), kDpt, "1"}),
    nameOf<FieldCase>);

// Record numbers in the file -> numbers of the lines written, and whether
// the sequence message was given.
struct SequenceCase {
    const char* what;
    std::vector<std::uint16_t> numbers;
    // Includes the record at which the sequence broke: it is written before the conversion stops
    // writing.
    std::vector<std::string> written;
    bool message;
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.what; }

class PluSequence : public testing::TestWithParam<SequenceCase> {};

// The numbers in the first column show which records were written; the message and the flag in the
// summary must agree with each other.
TEST_P(PluSequence, LinesWrittenAndMessage)
{
    const Conversion run = convert(records(GetParam().numbers));
    std::vector<std::string> ids;
    // The first field ends at the first tab, so this is the record number as text.
    for (const std::string& line : bodyLines(run.table))
        ids.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(ids, GetParam().written);
    // One message at most, however many records lie behind the break.
    EXPECT_EQ(run.messages.size(), GetParam().message ? 1u : 0u);
    EXPECT_EQ(run.summary.stoppedOutOfSequence, GetParam().message);
    // The text is shown to the user, so it is held to the exact wording; with no message the loop
    // checks nothing.
    for (const std::string& message : run.messages)
        EXPECT_EQ(message, "Plik nie wydaje się być prawidłowym plikiem kasy ORVA-R4...");
}

// Counting starts from 0, so only 1 may come first: 0, 2 and 1980 are each written and then break
// the sequence. A skipped record does not move the count, which is why 1, 2, 5000, 3 gives no
// message and why 1981, 1980 does: 1980 is compared with 0, not with 1981. A file of skipped
// records alone never gets as far as a break.
INSTANTIATE_TEST_SUITE_P(
    Rules, PluSequence,
    testing::Values(SequenceCase{"in order", {1, 2, 3}, {"1", "2", "3"}, false},
                    SequenceCase{"first is 0", {0, 1, 2}, {"0"}, true},
                    SequenceCase{"first is 2", {2, 3}, {"2"}, true},
                    SequenceCase{"gap stops after the record", {1, 2, 4, 5}, {"1", "2", "4"}, true},
                    SequenceCase{"repeat", {1, 2, 2, 3}, {"1", "2", "2"}, true},
                    SequenceCase{"skipped record invisible", {1, 2, 5000, 3}, {"1", "2", "3"}, false},
                    SequenceCase{"1980 kept, 1981 and 65535 skipped", {1981, 65535, 1}, {"1"}, false},
                    SequenceCase{"skipped first, then 1", {1981, 1}, {"1"}, false},
                    SequenceCase{"1980 right after a skipped record", {1981, 1980}, {"1980"}, true},
                    SequenceCase{"only skipped records", {2000, 3000}, {}, false}),
    nameOf<SequenceCase>);

// The limit of 1980 ends the table without counting as a break: 1981 to 2000 are left out, 20
// records, and no message is given.
TEST(PluTable, TwoThousandRecordsKeepTheFirst1980WithoutMessage)
{
    std::vector<std::uint16_t> numbers;
    for (std::uint16_t n = 1; n <= 2000; ++n)
        numbers.push_back(n);
    const Conversion run = convert(records(numbers));
    const auto lines = bodyLines(run.table);
    // Stops the test here if the count is wrong, since back() on an empty list is undefined.
    ASSERT_EQ(lines.size(), 1980u);
    EXPECT_EQ(lines.back().substr(0, 5), "1980\t");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.summary.articlesWritten, 1980u);
    EXPECT_EQ(run.summary.recordsSkipped, 20u);
}

// ---------------------------------------------------------------------------
// The report: what the table does not carry over one to one.

using report::Kind;
constexpr std::uint64_t kNowhere = report::kNowhere;

// An article whose every byte the table carries: bytes 30..33 zero.
PluRecord article(std::uint16_t number, const std::string& name = "")
{
    // With no name and nothing else set, the record holds only its number. Above 1980 or behind a
    // break that makes it an empty record, which is counted and not named.
    return PluRecord().number(number).name(name);
}

// The records as one file, in order. Unlike records(), it takes them ready made, so each can have
// bytes of its own.
std::string joined(const std::vector<PluRecord>& records)
{
    std::string bytes;
    for (const PluRecord& rec : records)
        bytes += rec.bytes();
    return bytes;
}

// What one run with a report left behind: the table as in Conversion, and what the sink captured.
struct Reported {
    std::string table;
    std::vector<FindingSeen> findings;
    // Indexed by the value of a Kind, for the kinds that are found as well as for those only
    // counted.
    report::Counts counts;
    std::uint64_t toActOn; // what `regconv sprawdz` exits 4 on, when above 0
    plu::ConversionSummary summary;
};

// The conversion has to run between beginFile and endFile, and the results are taken only after
// endFile has closed the file.
Reported convertReporting(const std::string& source)
{
    MemorySource in(source);
    StringSink out;
    CapturingSink sink;
    sink.beginFile("PLU.000");
    // The empty braces stand for the message callback: messages are not looked at here, as the
    // break shows up as a finding.
    const plu::ConversionSummary summary = plu::convertPluTable(in, out, {}, &sink);
    sink.endFile();
    return {out.text(), sink.findings, sink.counts, sink.toActOn(), summary};
}

// The record at index `index` as a finding names it.
RecordSeen at(std::uint64_t index, const std::string& number, const std::string& name = "")
{
    // The index counts every record of the file, skipped ones too, and the byte offset follows
    // from it: index 3 is at 3 * 34 = 102. A PLU file has no lines, so the line is kNowhere.
    return {.record = index, .line = kNowhere, .number = number, .name = name, .byte = index * plu::kRecordSize};
}

// The incomplete record at the end, at index `index`: no number, no name.
RecordSeen partialAt(std::uint64_t index) { return at(index, ""); }

// Records from `first` to `last` left out for one cause, `count` of them.
FindingSeen run(Kind kind, const RecordSeen& first, const RecordSeen& last, std::uint64_t count)
{
    // For two records or more. One left out alone has neither a count nor a last record, and the
    // cases write it out as a kind and a place.
    return {.kind = kind, .at = first, .count = count, .last = last};
}

// The unread parts of a record that hold data, by name, with their bits.
FindingSeen unread(const RecordSeen& record, std::vector<FieldSeen> fields)
{
    // The list of fields must be in the order of the bytes in the record, as the findings are
    // compared whole.
    return {.kind = Kind::PluUnreadData, .at = record, .fields = std::move(fields)};
}

// These five names must match the report's texts letter for letter. They count bytes from 1, so
// this one is the upper half of byte 2 as the record builder counts.
const std::string kByte3 = "bajt 3 rekordu, bity 7–4 (obok 1. cyfry kodu kreskowego)";
// The low five bits of byte 23, below the three that give the unit.
const std::string kByte24 = "bajt 24 rekordu, bity 4–0 (obok numeru jednostki)";
// Bit 6 of byte 24, between the packaging in the six bits below it and the mark in bit 7.
const std::string kByte25 = "bajt 25 rekordu, bit 6 (między numerem opakowania a znacznikiem innej ceny)";
// The low half of byte 25, below the tax rate.
const std::string kByte26 = "bajt 26 rekordu, bity 3–0 (obok numeru stawki podatku)";
// Bytes 30 to 33, shown as four pairs of hexadecimal digits even when only one is set.
const std::string kBytes31to34 = "bajty 31–34 rekordu (za ceną)";

class PluReport : public testing::TestWithParam<ReportCase> {};

// Each finding with its kind, place and values, in order; every kind counted
// as often as it was found, the by-rule kinds as the case says; every
// finding one to act on, as a by-rule kind never is, so that a file that
// loses nothing is one whose report lists nothing; and the table the same
// as without the report.
TEST_P(PluReport, FindsWhatTheTableDoesNotCarryOver)
{
    const Reported run = convertReporting(GetParam().source);
    EXPECT_EQ(run.findings, GetParam().findings);
    EXPECT_EQ(run.counts, expectedCounts(GetParam()));
    EXPECT_EQ(run.toActOn, GetParam().findings.size());

    // Converted a second time without a sink: making the report must not change a byte of the
    // table.
    EXPECT_EQ(run.table, convert(GetParam().source).table);
}

const std::string kNoName;
// Four bytes, fewer than a record, with a zero among them that the s suffix keeps. A finding for
// it must hold all four bytes and the length 4.
const std::string kPartial = "\x01\x02\x00\x04"s;

// Each case gives its name, the file, the findings in order and the counts by rule. PluUnitFromOne
// and PluDepartmentOne come once for each record written, the one at a break included. In the case
// of eight records, indexes 1 to 4 are one run of 4 although 2000 is empty; article 2 is written
// and ends it, and indexes 6 and 7 make the next run. A stretch of empty records alone gives no
// finding and adds its length to PluEmptyNotConverted.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PluReport,
    testing::Values(
        ReportCase{"nothing lost: empty names and all-zero barcodes never collide",
                   joined({article(1), article(2).price(105).byte24(20).byte23(0xE0).byte25(0xF0), article(3)}),
                   {},
                   {{Kind::PluUnitFromOne, 3}, {Kind::PluDepartmentOne, 3}}},
        ReportCase{"article above 1980",
                   joined({article(1), article(1985, "KAWA"), article(2)}),
                   {{Kind::PluAbove1980, at(1, "1985", "KAWA")}},
                   {{Kind::PluUnitFromOne, 2}, {Kind::PluDepartmentOne, 2}}},
        ReportCase{"empty record above 1980 only counted",
                   joined({article(1), article(2000)}),
                   {},
                   {{Kind::PluEmptyNotConverted, 1}, {Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"an article above 1980 that holds only a barcode digit is no empty record",
                   joined({article(1), article(1985).barcode({0x01, 0, 0, 0, 0, 0, 0})}),
                   {{Kind::PluAbove1980, at(1, "1985")}},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"articles above 1980 one after another are one run, empty ones among them counted in it",
                   joined({article(1), article(1985, "KAWA"), article(1990, "HERBATA"), article(2000),
                           article(65535, "SOK"), article(2), article(2500, "WINO"), article(1981)}),
                   {run(Kind::PluAbove1980, at(1, "1985", "KAWA"), at(4, "65535", "SOK"), 4),
                    run(Kind::PluAbove1980, at(6, "2500", "WINO"), at(7, "1981"), 2)},
                   {{Kind::PluUnitFromOne, 2}, {Kind::PluDepartmentOne, 2}}},
        ReportCase{"a run of empty records above 1980 loses nothing: only counted, apart from the runs around it",
                   joined({article(1), article(1981), article(3000, "KAWA"), article(2), article(2000),
                           article(2001), article(3), article(1990, "SOK")}),
                   {run(Kind::PluAbove1980, at(1, "1981"), at(2, "3000", "KAWA"), 2),
                    {Kind::PluAbove1980, at(7, "1990", "SOK")}},
                   {{Kind::PluEmptyNotConverted, 2}, {Kind::PluUnitFromOne, 3}, {Kind::PluDepartmentOne, 3}}},
        ReportCase{"a run above 1980 is told before the break that ends it",
                   joined({article(1), article(1985, "KAWA"), article(1986, "SOK"), article(5, "SER")}),
                   {run(Kind::PluAbove1980, at(1, "1985", "KAWA"), at(2, "1986", "SOK"), 2),
                    {Kind::PluSequenceBreak, at(3, "5", "SER"), "numer 5 po 1"}},
                   {{Kind::PluUnitFromOne, 2}, {Kind::PluDepartmentOne, 2}}},
        ReportCase{"a run above 1980 is told before the incomplete record after it",
                   joined({article(1), article(1985, "KAWA"), article(1986, "SOK")}) + kPartial,
                   {run(Kind::PluAbove1980, at(1, "1985", "KAWA"), at(2, "1986", "SOK"), 2),
                    {Kind::PluPartialRecord, partialAt(3), kPartial, "", 4}},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"every record behind a break is one run to the end of the file, above 1980 and empty ones too",
                   joined({article(1), article(2), article(4, "SER"), article(5, "MLEKO"), article(6),
                           article(3000, "KAWA")}),
                   {{Kind::PluSequenceBreak, at(2, "4", "SER"), "numer 4 po 2"},
                    run(Kind::PluAfterBreak, at(3, "5", "MLEKO"), at(5, "3000", "KAWA"), 3)},
                   {{Kind::PluUnitFromOne, 3}, {Kind::PluDepartmentOne, 3}}},
        ReportCase{"the run behind a break starts at the record after it, empty or not",
                   joined({article(1), article(3), article(4), article(5, "SER"), article(6)}),
                   {{Kind::PluSequenceBreak, at(1, "3"), "numer 3 po 1"},
                    run(Kind::PluAfterBreak, at(2, "4"), at(4, "6"), 3)},
                   {{Kind::PluUnitFromOne, 2}, {Kind::PluDepartmentOne, 2}}},
        ReportCase{"nothing but empty records behind a break: nothing lost, only counted",
                   joined({article(1), article(3), article(4), article(1990)}),
                   {{Kind::PluSequenceBreak, at(1, "3"), "numer 3 po 1"}},
                   {{Kind::PluEmptyNotConverted, 2}, {Kind::PluUnitFromOne, 2}, {Kind::PluDepartmentOne, 2}}},
        ReportCase{"one record alone left out is no run: named, nothing counted",
                   joined({article(1), article(1985, "KAWA"), article(2), article(4, "SER"), article(5, "MLEKO")})
                       + kPartial,
                   {{Kind::PluAbove1980, at(1, "1985", "KAWA")},
                    {Kind::PluSequenceBreak, at(3, "4", "SER"), "numer 4 po 2"},
                    {Kind::PluAfterBreak, at(4, "5", "MLEKO")},
                    {Kind::PluPartialRecord, partialAt(5), kPartial, "", 4}},
                   {{Kind::PluUnitFromOne, 3}, {Kind::PluDepartmentOne, 3}}},
        ReportCase{"incomplete record at the end",
                   joined({article(1)}) + kPartial,
                   {{Kind::PluPartialRecord, partialAt(1), kPartial, "", 4}},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"one byte past the last record",
                   joined({article(1)}) + "\x07",
                   {{Kind::PluPartialRecord, partialAt(1), "\x07", "", 1}},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"an incomplete record whose data is in its last byte",
                   joined({article(1)}) + "\x00\x00\x00\x09"s,
                   {{Kind::PluPartialRecord, partialAt(1), "\x00\x00\x00\x09"s, "", 4}},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"an incomplete record of zero bytes holds nothing: no finding",
                   joined({article(1)}) + std::string(33, '\0'),
                   {},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"incomplete record after a break",
                   joined({article(2), article(3, "SOK")}) + kPartial,
                   {{Kind::PluSequenceBreak, at(0, "2"), "numer 2 po 0"},
                    {Kind::PluAfterBreak, at(1, "3", "SOK")},
                    {Kind::PluPartialRecord, partialAt(2), kPartial, "", 4}},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"zero bytes after a break hold nothing: no finding for them",
                   joined({article(2), article(3, "SOK"), article(4), article(5)}) + std::string(20, '\0'),
                   {{Kind::PluSequenceBreak, at(0, "2"), "numer 2 po 0"},
                    run(Kind::PluAfterBreak, at(1, "3", "SOK"), at(3, "5"), 3)},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"packaging 21 and 63 written as 0, 20 kept",
                   joined({article(1).byte24(20), article(2).byte24(0x80 | 21), article(3).byte24(63)}),
                   {{Kind::PluLinkDropped, at(1, "2"), "21", "0"}, {Kind::PluLinkDropped, at(2, "3"), "63", "0"}},
                   {{Kind::PluUnitFromOne, 3}, {Kind::PluDepartmentOne, 3}}},
        ReportCase{"barcode nibbles above 9",
                   joined({article(1).barcode({0x0A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56})}),
                   {{Kind::PluBarcodeNotDigit, at(0, "1"), "ABCDEF0123456", ":;<=>?0123456"}},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"tab, LF and CR in a name",
                   joined({article(1, "A\tB\nC\rD")}),
                   {{Kind::PluNameControl, at(0, "1", "A B C D"), "A\tB\nC\rD", "A B C D"}},
                   {{Kind::PluUnitFromOne, 1}, {Kind::PluDepartmentOne, 1}}},
        ReportCase{"a tab, an LF or a CR alone in a name",
                   joined({article(1, "A\tB"), article(2, "C\nD"), article(3, "E\rF")}),
                   {{Kind::PluNameControl, at(0, "1", "A B"), "A\tB", "A B"},
                    {Kind::PluNameControl, at(1, "2", "C D"), "C\nD", "C D"},
                    {Kind::PluNameControl, at(2, "3", "E F"), "E\rF", "E F"}},
                   {{Kind::PluUnitFromOne, 3}, {Kind::PluDepartmentOne, 3}}},
        ReportCase{"negative price",
                   joined({article(1, "RABAT").price(-500), article(2).price(-7)}),
                   {{Kind::PluNegativePrice, at(0, "1", "RABAT"), "-500", "-5.00"},
                    {Kind::PluNegativePrice, at(1, "2"), "-7", "-0.07"}},
                   {{Kind::PluUnitFromOne, 2}, {Kind::PluDepartmentOne, 2}}},
        ReportCase{
            "data in the parts not read, a field for each part that holds some",
            joined({article(1).barcode({0xF0, 0, 0, 0, 0, 0, 0}).byte23(0xFF).byte24(0x40).byte25(0x0F),
                    article(2).bytes30to33("\xAA\x00\xCC\xDD"s), article(3).byte23(0xE0).byte25(0xF0),
                    article(4).barcode({0x30, 0, 0, 0, 0, 0, 0}).byte23(0x01).byte25(0x06),
                    article(5).bytes30to33("\x00\x00\x00\x01"s)}),
            {unread(at(0, "1"),
                    {{kByte3, 0, 0, "F"}, {kByte24, 0, 0, "1F"}, {kByte25, 0, 0, "1"}, {kByte26, 0, 0, "F"}}),
             unread(at(1, "2"), {{kBytes31to34, 0, 0, "AA 00 CC DD"}}),
             unread(at(3, "4"), {{kByte3, 0, 0, "3"}, {kByte24, 0, 0, "01"}, {kByte26, 0, 0, "6"}}),
             unread(at(4, "5"), {{kBytes31to34, 0, 0, "00 00 00 01"}})},
            {{Kind::PluUnitFromOne, 5}, {Kind::PluDepartmentOne, 5}}}),
    nameOf<ReportCase>);

// A collision names the first record as its place, counts all that share the value and lists the
// others, and it comes after the findings of single records. Article 4 has 0xF0 as its first
// barcode byte; the F is not read, so its barcode equals that of 1 and 3, and the unread bits are
// a finding of their own. The second article numbered 2 breaks the sequence but is still written,
// so both lines are in the table. Names are compared, and shown, without trailing spaces.
INSTANTIATE_TEST_SUITE_P(
    Collisions, PluReport,
    testing::Values(ReportCase{"the same barcode, named for every record",
                               joined({article(1, "WODA").barcode({0, 0, 0, 0, 0, 0x01, 0x23}), article(2, "SOK"),
                                       article(3, "PIWO").barcode({0, 0, 0, 0, 0, 0x01, 0x23}),
                                       article(4, "WINO").barcode({0xF0, 0, 0, 0, 0, 0x01, 0x23}).byte24(0)}),
                               {unread(at(3, "4", "WINO"), {{kByte3, 0, 0, "F"}}),
                                {Kind::PluBarcodeCollision,
                                 at(0, "1", "WODA"),
                                 "0000000000123",
                                 "",
                                 3,
                                 {at(2, "3", "PIWO"), at(3, "4", "WINO")}}},
                               {{Kind::PluUnitFromOne, 4}, {Kind::PluDepartmentOne, 4}}},
                    ReportCase{"two lines numbered 2",
                               joined({article(1), article(2, "SER"), article(2, "MLEKO")}),
                               {{Kind::PluSequenceBreak, at(2, "2", "MLEKO"), "numer 2 po 2"},
                                {Kind::PluNumberCollision, at(1, "2", "SER"), "2", "", 2, {at(2, "2", "MLEKO")}}},
                               {{Kind::PluUnitFromOne, 3}, {Kind::PluDepartmentOne, 3}}},
                    ReportCase{"names the same without their trailing spaces",
                               joined({article(1, "SOK  "), article(2, "SOK"), article(3, "SOK J")}),
                               {{Kind::PluNameCollision, at(0, "1", "SOK  "), "SOK", "", 2, {at(1, "2", "SOK")}}},
                               {{Kind::PluUnitFromOne, 3}, {Kind::PluDepartmentOne, 3}}}),
    nameOf<ReportCase>);

// The names the file's code page is told from: the name of every record
// read, written or not, the middle of a run left out too. "P\xA5czek" is
// recognised as CP852 (ą); "KAWA" and the other ASCII names tell no page.
class PluNamesSeen : public testing::TestWithParam<NamesCase> {};

// Only what the sink saw of the names counts here; the table is written to a stream nobody reads.
TEST_P(PluNamesSeen, EveryRecordReadGivesItsName)
{
    MemorySource in(GetParam().source);
    StringSink out;
    CapturingSink sink;
    sink.beginFile("PLU.000");
    plu::convertPluTable(in, out, {}, &sink);
    sink.endFile();
    expectPageOf(sink, GetParam());
}

// The literal is split because a hexadecimal escape takes in every hex digit after it: "\xA5czek"
// would read the c as part of the number.
const std::string kCp852Name = "P\xA5"
                               "czek";

// A run names only its first and last record, so a name from its middle is in no finding. In the
// third case it is index 2 of a run from 1 to 3, in the last index 2 behind the break at index 0.
// The page can only be recognised there if the converter passes on the names of the records it
// leaves out as well.
INSTANTIATE_TEST_SUITE_P(
    Records, PluNamesSeen,
    testing::Values(NamesCase{"ASCII names alone tell no page", joined({article(1, "KAWA"), article(1985, "SOK")}),
                              report::PageChoice::Assumed},
                    NamesCase{"a record written", joined({article(1, "KAWA"), article(2, kCp852Name)}),
                              report::PageChoice::Recognised},
                    NamesCase{"a record in the middle of a run above 1980",
                              joined({article(1, "KAWA"), article(1985, "SOK"), article(1986, kCp852Name),
                                      article(1987, "SER")}),
                              report::PageChoice::Recognised},
                    NamesCase{
                        "a record in the middle of the run behind a break",
                        joined({article(2, "KAWA"), article(3, "SOK"), article(4, kCp852Name), article(5, "SER")}),
                        report::PageChoice::Recognised}),
    nameOf<NamesCase>);

// Records in the file, and what the summary says of them: the records
// written, and the records read and not written, those behind a break in
// the numbering included, whether a report is made or not.
struct SummaryCase {
    // The text that PrintTo shows when the case fails.
    const char* what;
    std::string source;
    std::uint64_t written;
    // Whole records only: bytes of an incomplete record at the end are in neither count.
    std::uint64_t skipped;
};

// Keeps GoogleTest from dumping the struct, whose source may be thousands of records long.
void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.what; }

class PluSummary : public testing::TestWithParam<SummaryCase> {};

// The count of records left out is made by reading, so it must not depend
// on how the source's reads end (a pipe hands out what it has); and the
// report accounts for every record left out once: in a finding's run, as
// a record named alone, or counted as an empty record.
TEST_P(PluSummary, CountsEveryRecordReadAndNotWritten)
{
    // At most one byte for each read, so every record is put together from 34 reads or more.
    MemorySource byteByByte(GetParam().source, 1);
    StringSink table;
    const plu::ConversionSummary trickled = plu::convertPluTable(byteByByte, table, {});
    const Reported reported = convertReporting(GetParam().source);
    // Three runs of the same source: in large reads, a byte at a time, and with a report. All must
    // give the same two counts.
    for (const plu::ConversionSummary& summary :
         {convert(GetParam().source).summary, trickled, reported.summary}) {
        EXPECT_EQ(summary.articlesWritten, GetParam().written);
        EXPECT_EQ(summary.recordsSkipped, GetParam().skipped);
    }
    // Starts with the empty records, which no finding names; the loop adds those the findings
    // stand for.
    std::uint64_t accounted = reported.counts[static_cast<std::size_t>(Kind::PluEmptyNotConverted)];
    // A run adds its count, and a finding without one stands for a single record. Empty records
    // inside a run are already in its count and not in the tally above, so none is counted twice.
    for (const FindingSeen& finding : reported.findings)
        if (finding.kind == Kind::PluAbove1980 || finding.kind == Kind::PluAfterBreak)
            accounted += finding.count == kNowhere ? 1 : finding.count;
    EXPECT_EQ(accounted, GetParam().skipped);
}

// A source whose reads fail past its first `readable` bytes, as a
// damaged disk would behind them.
class FailsPast final : public ByteSource {
public:
    // Keeps its own copy of the bytes, unlike MemorySource. `readable` must not be above their
    // number, or read() would report more bytes than it copied.
    FailsPast(std::string bytes, std::size_t readable)
        : bytes_(std::move(bytes))
        , readable_(readable)
    {
    }
    // A read that reaches over the edge still hands out the part before it; the failure comes with
    // the next call.
    std::size_t read(char* buffer, std::size_t size) override
    {
        // It throws where another source would return 0 for its end, so any read after the last
        // readable byte shows, even one that only looks for the end.
        if (at_ >= readable_)
            throw std::runtime_error("read past the readable part");
        const std::size_t n = std::min(size, readable_ - at_);
        bytes_.copy(buffer, n, at_);
        at_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::size_t readable_;
    // How many bytes were handed out so far, and so where the next read starts.
    std::size_t at_ = 0;
};

// The window program reads nothing behind a break in the numbering (no
// report, AfterBreak::Stop): what lies there cannot fail its conversion.
// regconv reads on to count it, and so meets the failure.
TEST(PluSummaryAtABreak, WindowReadsNothingBehindItRegconvReadsOn)
{
    // Article 3 after 1 breaks the numbering at the second record. The readable part is two
    // records, 68 bytes, and ends exactly behind it.
    const std::string bytes = joined({article(1, "A"), article(3, "B"), article(4, "C"), article(5, "D")});
    StringSink table;
    FailsPast stopping(bytes, 2 * plu::kRecordSize);
    // Returning at all is half of the test: one more read after the break would have thrown.
    const plu::ConversionSummary summary
        = plu::convertPluTable(stopping, table, {}, nullptr, plu::AfterBreak::Stop);
    EXPECT_TRUE(summary.stoppedOutOfSequence);
    EXPECT_EQ(summary.articlesWritten, 2U);
    // Two records lie behind the break, but they were not read and so cannot be counted.
    EXPECT_EQ(summary.recordsSkipped, 0U);

    // A new source is needed, as the first one has used up its readable bytes.
    FailsPast readingOn(bytes, 2 * plu::kRecordSize);
    StringSink counted;
    // The same call without Stop, and still without a report: the default reads on to count the
    // records left out, and the exception of the source comes through to the caller.
    EXPECT_THROW(plu::convertPluTable(readingOn, counted, {}), std::runtime_error);
}

// Numbers 1 and 3, then `behind` records behind the break.
std::string breakThen(std::size_t behind)
{
    std::string bytes = joined({article(1, "A"), article(3, "B")});
    // The numbers run from 4 to 3003 and start again, so with 5000 some are above 1980; behind a
    // break they are left out all the same. Every second record has no name and is an empty one,
    // so the run mixes both sorts.
    for (std::size_t i = 0; i < behind; ++i)
        bytes += article(static_cast<std::uint16_t>(4 + i % 3000), i % 2 == 0 ? "C" : "").bytes();
    return bytes;
}

// In the fourth case 1, 2 and 5 are written, 5 as the one that breaks the numbering; 2000 twice
// and 6 are left out, which makes 3 and 3, and the four bytes at the end count for nothing. A
// break at the last record leaves nothing behind it to skip. The last case has 5000 records behind
// the break, 170000 bytes, so that counting has to go on over many reads.
INSTANTIATE_TEST_SUITE_P(
    Records, PluSummary,
    testing::Values(
        SummaryCase{"none left out", joined({article(1), article(2)}), 2, 0},
        SummaryCase{"above 1980 only", joined({article(1985, "K"), article(1), article(2000)}), 1, 2},
        SummaryCase{"behind a break", joined({article(1), article(2), article(4), article(5, "S"), article(6)}), 3,
                    2},
        SummaryCase{"above 1980 before a break and behind it, an incomplete record no record",
                    joined({article(1), article(2000, "K"), article(2), article(2000), article(5), article(6)})
                        + kPartial,
                    3, 3},
        SummaryCase{"break at the last record", joined({article(1), article(3, "S")}), 2, 0},
        SummaryCase{"only empty records behind a break", joined({article(2), article(3), article(0)}), 1, 2},
        SummaryCase{"behind a break more records than a read buffer holds", breakThen(5000), 2, 5000}),
    nameOf<SummaryCase>);

} // namespace
