// The parts of the report that the collision checks rest on: the compact
// record store, the index that finds equal values among many records, and
// the trimming of padded names; and what the two report formats show of a
// finding's place, its records and the file's name.
#include "byte_values.h"
#include "case_names.h"
#include "collision_model.h"
#include "finding_capture.h"
#include "memory_streams.h"
#include "plu_layout.h"
#include "plu_table.h"
#include "report/collision_index.h"
#include "report/findings.h"
#include "report/record_store.h"
#include "report/text.h"
#include "report/writers.h"
#include "streams.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using report::Kind;
using report::RecordRef;
using report::RecordStore;
using report::RecordType;
constexpr std::uint64_t kNowhere = report::kNowhere;
constexpr std::uint64_t kRecordSize = 34;

struct Stored {
    const char* what;
    RecordRef record;
    std::string_view extra;
};

void PrintTo(const Stored& s, std::ostream* out) { *out << s.what; }

class StoreRoundTrip : public testing::TestWithParam<Stored> {};

// Each record reads back as it was added, with records of every other kind
// around it, so that a wrong length of any stored part shows in its
// neighbours.
TEST_P(StoreRoundTrip, ReadsBackWhatWasAdded)
{
    RecordStore store(kRecordSize);
    const RecordRef neighbour{.type = RecordType::Code, .line = 7, .number = "0005900000000025", .name = "KAWA"};
    const RecordStore::Id before = store.add(neighbour, "123");
    const RecordStore::Id id = store.add(GetParam().record, GetParam().extra);
    const RecordStore::Id after = store.add(neighbour);

    const auto expectRead = [&](RecordStore::Id at, const RecordRef& record, std::string_view extra) {
        RecordStore::Readback read;
        store.read(at, read);
        EXPECT_EQ(read.record().type, record.type);
        EXPECT_EQ(read.record().record, record.record);
        EXPECT_EQ(read.record().byte, record.byte);
        EXPECT_EQ(read.record().line, record.line);
        EXPECT_EQ(read.record().number, record.number);
        EXPECT_EQ(read.record().name, record.name);
        EXPECT_EQ(read.extra(), extra);
    };
    expectRead(before, neighbour, "123");
    expectRead(id, GetParam().record, GetParam().extra);
    expectRead(after, neighbour, "");
}

const std::string kLongest(127, 'x');
const std::string k19Digits = "9999999999999999999";
const std::string k20Digits = "18446744073709551616";

INSTANTIATE_TEST_SUITE_P(
    Records, StoreRoundTrip,
    testing::Values(
        Stored{
            "article, offset at its index", {RecordType::Article, 5, 5 * kRecordSize, kNowhere, "6", "SER"}, {}},
        Stored{"article, offset elsewhere", {RecordType::Article, 5, 171, kNowhere, "6", "SER"}, "5901234123457"},
        Stored{"offset without an index", {RecordType::Article, kNowhere, 68, kNowhere, "1", ""}, {}},
        Stored{"no place at all", {RecordType::None, kNowhere, kNowhere, kNowhere, "", ""}, {}},
        Stored{"large places", {RecordType::Code, UINT64_MAX - 1, UINT64_MAX - 2, UINT64_MAX - 3, "1", "2"}, {}},
        Stored{"digits with leading zeros",
               {RecordType::Code, kNowhere, kNowhere, 3, "0000000000000000", "00"},
               "0000000000000"},
        Stored{"a single zero", {RecordType::Group, kNowhere, kNowhere, 1, "0", "0"}, "0"},
        Stored{
            "19 digits, the most kept as a number", {RecordType::Code, kNowhere, kNowhere, 2, k19Digits, ""}, {}},
        Stored{"20 digits, kept as text", {RecordType::Code, kNowhere, kNowhere, 2, k20Digits, ""}, k20Digits},
        Stored{"digits and spaces", {RecordType::Code, kNowhere, kNowhere, 9, "00059000000000 ", "12 34"}, "1 "},
        Stored{"bytes of every value",
               {RecordType::Deposit, kNowhere, kNowhere, 4, std::string_view("\0\x7F\x80\xFF", 4), "Ż\t,"},
               std::string_view("\x00\x09", 2)},
        Stored{"the longest text kept", {RecordType::Code, kNowhere, kNowhere, 1, kLongest, kLongest}, kLongest}),
    [](const testing::TestParamInfo<Stored>& info) {
        std::string name;
        for (const char c : std::string_view(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(RecordStore, CutsTextsPastTheLongestKept)
{
    RecordStore store;
    const std::string longName(300, 'n');
    const RecordStore::Id id = store.add({.type = RecordType::Code, .line = 1, .number = "1", .name = longName});
    RecordStore::Readback read;
    store.read(id, read);
    EXPECT_EQ(read.record().name, std::string(127, 'n'));
}

// Many records, values drawn from a small pool (empty ones among them), in
// blocks of several sizes: each value held twice or more gives one finding
// that names its first record and every later one in file order, the
// findings in the order of their first records, as a plain count by value
// finds them.
TEST(CollisionIndex, FindsEveryRepeatedValueAmongManyRecords)
{
    constexpr int kRecords = 20000;
    // NOLINTNEXTLINE(cert-msc51-cpp): the same records on every run
    std::mt19937 random(1980);
    std::vector<std::string> values;
    values.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        const unsigned draw = random() % 30000;
        values.push_back(draw < 1000 ? std::string() : "KOD " + std::to_string(draw % 12000));
    }

    RecordStore store;
    const auto valueOf = [](std::string_view, std::string_view name, std::string_view) { return name; };
    report::CollisionIndex index(Kind::CodeNameCollision, valueOf);
    std::vector<std::string> numbers;
    numbers.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        numbers.push_back(std::to_string(i));
    for (int i = 0; i < kRecords; ++i) {
        const RecordRef record{.type = RecordType::Code,
                               .line = static_cast<std::uint64_t>(i + 1),
                               .number = numbers[i],
                               .name = values[i]};
        index.add(values[i], store.add(record));
    }
    CapturingSink sink;
    sink.beginFile("f");
    index.report(store, sink);
    sink.endFile();

    const std::vector<FindingSeen> expected = expectedNameCollisions(numbers, values);
    ASSERT_GT(expected.size(), 1000U); // the pool is small enough for many repeats
    EXPECT_EQ(sink.findings, expected);
}

struct Trimmed {
    std::string_view text;
    std::string_view expected;
};

// Padded names of every length about the 8-byte steps the end is looked
// for in.
TEST(TrimmedRight, DropsTheSpacesAtTheEndOnly)
{
    const Trimmed cases[] = {
        {"", ""},
        {"       ", ""},
        {"                         ", ""},
        {"A", "A"},
        {" A ", " A"},
        {"KAWA    ", "KAWA"},
        {"KAWA     ", "KAWA"},
        {"CZEKOLADA MLECZNA 100G  ", "CZEKOLADA MLECZNA 100G"},
        {"CZEKOLADA MLECZNA 100G", "CZEKOLADA MLECZNA 100G"},
        {"        X       ", "        X"},
        {"X               ", "X"},
        {"ABCDEFGH        ", "ABCDEFGH"},
        {"ABCDEFG\t        ", "ABCDEFG\t"},
        {"\xA5\xB9 \xFF       ", "\xA5\xB9 \xFF"},
    };
    for (const Trimmed& c : cases)
        EXPECT_EQ(report::trimmedRight(c.text), c.expected) << "[" << c.text << "]";
}

std::string textOf(const report::Finding& finding, std::optional<report::CodePage> page = report::CodePage::Bytes);

// The text a report shows for a finding whose source is `source`, between
// its quotes.
std::string shownSource(std::string_view source, std::optional<report::CodePage> page = report::CodePage::Bytes)
{
    const std::string text
        = textOf({.kind = Kind::FieldCut, .record = {}, .source = source, .target = {}, .count = kNowhere}, page);
    constexpr std::string_view kGroupStart = ":\n    \"";
    const std::size_t start = text.find(kGroupStart) + kGroupStart.size();
    return text.substr(start, text.rfind('"') - start);
}

// Bytes are shown 8 at a time where all of them are shown as they are, one
// by one elsewhere: every byte value, at every place in a word, shows as it
// does alone.
TEST(TextReport, ShowsEachByteAsItShowsAlone)
{
    std::string bytes;
    for (int round = 0; round < 9; ++round) { // 256 values after 0 to 8 leading letters
        bytes.append(static_cast<std::size_t>(round), 'A');
        bytes += everyByteValue();
    }
    bytes += "PLAIN TEXT, 8 BYTES AT A TIME";
    std::string expected;
    for (const char c : bytes)
        expected += shownSource(std::string_view(&c, 1));
    EXPECT_EQ(shownSource(bytes), expected);
    EXPECT_EQ(shownSource("A\\B\x7F\x1F \xFF~"), "A\\x5CB\\x7F\\x1F \\xFF~");
}

// ---------------------------------------------------------------------------
// What the two formats show of a finding's place, of the records it names
// and of the file's name. The wording the checks below rest on is written
// once, here: the words before a line number, and the header names of the
// tab-separated columns read; quotes and escapes are learned from the
// report itself.

enum class Format { Text, TabSeparated };

std::unique_ptr<report::FindingSink> reportIn(Format format, ByteSink& out)
{
    return format == Format::Text ? report::textReport(out) : report::tabSeparatedReport(out);
}

// The report of one file named `file` that holds `findings`, closed with
// its counts.
std::string reportOf(Format format, std::string_view file, const std::vector<report::Finding>& findings)
{
    StringSink out;
    const std::unique_ptr<report::FindingSink> sink = reportIn(format, out);
    sink->beginFile(file);
    for (const report::Finding& finding : findings)
        sink->add(finding);
    sink->endFile();
    sink->finish();
    return out.text();
}

// What the text report writes for `finding` alone: its group, after the
// file's heading and counts.
std::string textOf(const report::Finding& finding, std::optional<report::CodePage> page)
{
    StringSink out;
    const std::unique_ptr<report::FindingSink> sink = report::textReport(out, page);
    sink->beginFile("f");
    sink->add(finding);
    sink->endFile();
    sink->flush();
    const std::size_t groups = out.text().find("\n\n");
    EXPECT_NE(groups, std::string::npos) << out.text();
    return groups == std::string::npos ? std::string() : out.text().substr(groups);
}

// How the text report places a finding by a line of the source.
std::string linePlace(std::uint64_t line) { return "wiersz " + std::to_string(line); }

// The columns of the tab-separated report read here, by their header names.
constexpr std::string_view kFileColumn = "plik";
constexpr std::string_view kLineColumn = "wiersz";
constexpr std::string_view kOthersColumn = "inne";

using Row = std::map<std::string, std::string>;

std::vector<std::string> fieldsOf(std::string_view line)
{
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// The lines of a tab-separated report under its header line, each field
// under the name the header gives its column.
std::vector<Row> rowsOf(std::string_view tsv)
{
    std::vector<std::vector<std::string>> lines;
    for (std::size_t start = 0; start < tsv.size();) {
        const std::size_t end = tsv.find('\n', start);
        lines.push_back(fieldsOf(tsv.substr(start, end - start)));
        start = end == std::string_view::npos ? tsv.size() : end + 1;
    }
    std::vector<Row> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), lines[0].size()) << "line " << i << " of\n" << tsv;
        Row& row = rows.emplace_back();
        for (std::size_t column = 0; column < std::min(lines[0].size(), lines[i].size()); ++column)
            row[lines[0][column]] = lines[i][column];
    }
    return rows;
}

// The one line the tab-separated report writes for `finding`.
Row rowOf(const report::Finding& finding)
{
    StringSink out;
    const std::unique_ptr<report::FindingSink> sink = report::tabSeparatedReport(out);
    sink->beginFile("f");
    sink->add(finding);
    sink->endFile();
    sink->flush();
    std::vector<Row> rows = rowsOf(out.text());
    std::erase_if(rows, [](const Row& row) { return row.at("wpis") != "znalezisko"; });
    EXPECT_EQ(rows.size(), 1U) << out.text();
    return rows.empty() ? Row{} : rows.front();
}

std::size_t occurrences(std::string_view text, std::string_view part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

// A kind of finding that names no record, only a line.
struct LineOnly {
    Kind kind;
};

void PrintTo(const LineOnly& l, std::ostream* out) { *out << report::infoOf(l.kind).id; }

class PlacedByLineOnly : public testing::TestWithParam<LineOnly> {};

// Lines that no section reads and data after Ctrl-Z belong to no record:
// the line they start on is all that places them, in either format.
TEST_P(PlacedByLineOnly, NamesItsLine)
{
    const Kind kind = GetParam().kind;
    const report::Finding finding{.kind = kind,
                                  .record = {.line = 7, .number = {}, .name = {}},
                                  .source = "[Koszyk]",
                                  .target = {},
                                  .count = 3};
    const std::string text = textOf(finding);
    EXPECT_NE(text.find(linePlace(7)), std::string::npos) << text;
    EXPECT_NE(text.find(report::infoOf(kind).label), std::string::npos) << text;
    EXPECT_EQ(rowOf(finding)[std::string(kLineColumn)], "7");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlacedByLineOnly,
                         testing::Values(LineOnly{Kind::SkippedLines}, LineOnly{Kind::AfterEndOfFile}),
                         [](const testing::TestParamInfo<LineOnly>& info) {
                             return std::string(report::infoOf(info.param.kind).id);
                         });

// A record that has a number and no name, and the kinds of finding it may
// have alone and among other records.
struct Unnamed {
    const char* what;
    RecordRef record;
    Kind alone;
    Kind collision;
};

void PrintTo(const Unnamed& u, std::ostream* out) { *out << u.what; }

// An empty name as the text report would quote it: what it writes on both
// sides of a name, with nothing between.
std::string emptyQuotedName()
{
    const std::string_view name = "NAZWA";
    const std::string text
        = textOf({.kind = Kind::NameCut,
                  .record = {.type = RecordType::Code, .line = 2, .number = "0000000000000017", .name = name},
                  .source = {},
                  .target = {}});
    const std::size_t at = text.find(name);
    if (at == std::string::npos || at == 0 || at + name.size() >= text.size()) {
        ADD_FAILURE() << "no name in " << text;
        return {};
    }
    return {text[at - 1], text[at + name.size()]};
}

class UnnamedRecord : public testing::TestWithParam<Unnamed> {};

// Shown by its place and number, alone and as each record of a collision:
// no empty quotes where a name would stand, and in the tab-separated
// column of other records nothing after the number but the next record.
TEST_P(UnnamedRecord, IsShownWithoutAnEmptyName)
{
    const RecordRef& record = GetParam().record;
    const std::string empty = emptyQuotedName();
    ASSERT_EQ(empty.size(), 2U);

    const std::string alone = textOf({.kind = GetParam().alone, .record = record, .source = {}, .target = {}});
    EXPECT_NE(alone.find(record.number), std::string::npos) << alone;
    EXPECT_EQ(alone.find(empty), std::string::npos) << alone;

    const RecordRef others[] = {record, record};
    const report::Finding collision{.kind = GetParam().collision,
                                    .record = record,
                                    .source = record.number,
                                    .target = {},
                                    .count = 3,
                                    .others = others};
    const std::string text = textOf(collision);
    EXPECT_EQ(occurrences(text, record.number), 4U) << text; // the value and each of the three records
    EXPECT_EQ(text.find(empty), std::string::npos) << text;
    const std::string listed = rowOf(collision)[std::string(kOthersColumn)];
    EXPECT_FALSE(listed.ends_with(' ')) << listed;
    EXPECT_EQ(listed.find(" ;"), std::string::npos) << listed;
}

INSTANTIATE_TEST_SUITE_P(
    Records, UnnamedRecord,
    testing::Values(
        Unnamed{"deposit",
                {.type = RecordType::Deposit, .line = 9, .number = "02", .name = {}},
                Kind::ShortLine,
                Kind::DepositNumberCollision},
        Unnamed{"article without a name",
                {.type = RecordType::Article, .record = 3, .byte = 3 * kRecordSize, .number = "1985", .name = {}},
                Kind::PluAbove1980,
                Kind::PluNumberCollision}),
    nameOf<Unnamed>);

// The report, in `format`, of the PLU database `database` converted with it.
std::string pluReportOf(Format format, const std::string& database)
{
    StringSink out;
    const std::unique_ptr<report::FindingSink> sink = reportIn(format, out);
    sink->beginFile("PLU.000");
    MemorySource source(database);
    StringSink table;
    plu::convertPluTable(source, table, {}, sink.get());
    sink->endFile();
    sink->finish();
    return out.text();
}

class PluUnreadData : public testing::TestWithParam<Format> {};

// The bits of a PLU record that no column reads stand in no line: the
// report names each part by its byte and bits, and gives it no column.
TEST_P(PluUnreadData, IsNamedWithoutAColumn)
{
    std::string bytes = PluRecord().number(1).name("MLEKO").bytes();
    for (const plu::UnreadPart& part : plu::kUnreadParts)
        for (std::size_t i = part.offset; i < part.offset + part.length; ++i)
            bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) | part.mask);
    const std::string shown = pluReportOf(GetParam(), bytes);
    for (const plu::UnreadPart& part : plu::kUnreadParts)
        EXPECT_EQ(occurrences(shown, part.name), 1U) << part.name << " in\n" << shown;
    EXPECT_EQ(shown.find("kol."), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Forms, PluUnreadData, testing::Values(Format::Text, Format::TabSeparated),
                         [](const testing::TestParamInfo<Format>& info) {
                             return std::string(info.param == Format::Text ? "text" : "tab_separated");
                         });

// A run of PLU records left out whose last record has no name, and that
// record's number.
struct UnnamedLast {
    const char* what;
    std::string database;
    std::string_view last;
};

void PrintTo(const UnnamedLast& u, std::ostream* out) { *out << u.what; }

class RunEndingUnnamed : public testing::TestWithParam<UnnamedLast> {};

// The run is named from its first record to its last, by number, and by
// name where a record has one: no empty quotes after the last number.
TEST_P(RunEndingUnnamed, ShowsNoEmptyNameAfterItsLastNumber)
{
    const std::string empty = emptyQuotedName();
    ASSERT_EQ(empty.size(), 2U);
    const std::string text = pluReportOf(Format::Text, GetParam().database);
    const std::string last = " do " + std::string(GetParam().last);
    EXPECT_EQ(occurrences(text, last), 1U) << text;
    EXPECT_EQ(text.find(last + " " + empty), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunEndingUnnamed,
    testing::Values(UnnamedLast{"above_1980",
                                pluRecord(1, "MLEKO") + PluRecord().number(1985).name("JOGURT").price(199).bytes()
                                    + PluRecord().number(1986).price(250).bytes(),
                                "1986"},
                    UnnamedLast{"behind_a_break",
                                pluRecord(1, "MLEKO") + pluRecord(3, "SER")
                                    + PluRecord().number(4).name("CHLEB").price(300).bytes()
                                    + PluRecord().number(5).price(250).bytes(),
                                "5"}),
    nameOf<UnnamedLast>);

// A collision's first record, then its others, each with a `;` in its
// number or name.
struct Listed {
    const char* what;
    Kind kind;
    std::vector<RecordRef> records;
};

void PrintTo(const Listed& l, std::ostream* out) { *out << l.what; }

class OtherRecordsColumn : public testing::TestWithParam<Listed> {};

// The other records of a collision share one column, parted by `;`: one
// inside a number or name is escaped, so that the column splits into as
// many records as there are.
TEST_P(OtherRecordsColumn, SplitsIntoItsRecords)
{
    const std::vector<RecordRef>& records = GetParam().records;
    const std::span<const RecordRef> others(records.begin() + 1, records.end());
    const std::string listed = rowOf({.kind = GetParam().kind,
                                      .record = records.front(),
                                      .source = records.front().name,
                                      .target = {},
                                      .count = records.size(),
                                      .others = others})[std::string(kOthersColumn)];
    EXPECT_EQ(occurrences(listed, ";"), others.size() - 1) << listed;
}

INSTANTIATE_TEST_SUITE_P(
    Records, OtherRecordsColumn,
    testing::Values(
        Listed{"codes placed by their lines",
               Kind::CodeNameCollision,
               {{.type = RecordType::Code, .line = 2, .number = "0000000000000017", .name = "Sok;jabłko"},
                {.type = RecordType::Code, .line = 5, .number = "00000000000;0018", .name = "Sok;jabłko"},
                {.type = RecordType::Code, .line = 8, .number = "0000000000000019", .name = "Sok;jabłko"}}},
        Listed{
            "articles placed by their records",
            Kind::PluNameCollision,
            {{.type = RecordType::Article, .record = 0, .byte = 0, .number = "1", .name = "SOK;1L"},
             {.type = RecordType::Article, .record = 4, .byte = 4 * kRecordSize, .number = "5", .name = "SOK;1L"},
             {.type = RecordType::Article,
              .record = 6,
              .byte = 6 * kRecordSize,
              .number = "7",
              .name = "SOK;1L"}}}),
    nameOf<Listed>);

// A file's one finding, an incomplete last record: the text report names the
// file in its heading, the tab-separated report on the line of its code
// page, the finding's line and its kind's count.
const std::vector<report::Finding> kOneFinding{
    {.kind = Kind::PluPartialRecord,
     .record = {.record = 1, .byte = kRecordSize, .number = {}, .name = {}},
     .source = "\x01",
     .target = {},
     .count = 1}};

// A backslash in a file name (a Windows path) is escaped as in any value,
// in the file's heading, and in the file column of every tab-separated
// line.
TEST(ReportFileName, BackslashIsEscapedWhereverTheNameIsShown)
{
    const std::string name = "C:\\dane\\PLU.000";
    const std::string backslash = shownSource("\\");
    ASSERT_NE(backslash, "\\");
    const std::string shown = "C:" + backslash + "dane" + backslash + "PLU.000";

    const std::string text = reportOf(Format::Text, name, kOneFinding);
    EXPECT_EQ(text.find(name), std::string::npos) << text;
    EXPECT_EQ(occurrences(text, shown), 1U) << text;

    const std::vector<Row> rows = rowsOf(reportOf(Format::TabSeparated, name, kOneFinding));
    EXPECT_EQ(rows.size(), 3U); // the code page, the finding and its kind's count
    for (const Row& row : rows)
        EXPECT_EQ(row.at(std::string(kFileColumn)), shown);
}

TEST(ReportFileName, KeepsTheLettersOfANameAsTheUserGaveIt)
{
    const std::string name = "Sklep Żabka/Ćwikła.000"; // UTF-8, as the system gives names

    EXPECT_EQ(occurrences(reportOf(Format::Text, name, kOneFinding), name), 1U);
    for (const Row& row : rowsOf(reportOf(Format::TabSeparated, name, kOneFinding)))
        EXPECT_EQ(row.at(std::string(kFileColumn)), name);
}

// The counts of several files: each file's under its name, the totals of
// all under none.
TEST(TabSeparatedReport, CountsAllFilesUnderNoFileName)
{
    StringSink out;
    const std::unique_ptr<report::FindingSink> sink = report::tabSeparatedReport(out);
    for (const char* file : {"a.ctx", "b.ctx"}) {
        sink->beginFile(file);
        sink->count(Kind::LimitRaised);
        sink->endFile();
    }
    sink->finish();

    std::vector<std::string> files;
    for (const Row& row : rowsOf(out.text()))
        files.push_back(row.at(std::string(kFileColumn)));
    // Each file's code page and count, then the total.
    EXPECT_EQ(files, (std::vector<std::string>{"a.ctx", "a.ctx", "b.ctx", "b.ctx", ""})) << out.text();
}

// What regconv counts a file's losses by, asked while the file is still open
// as well as after it ended.
TEST(FindingSink, CountsWhatMustBeActedOnInTheOpenFileToo)
{
    StringSink out;
    const std::unique_ptr<report::FindingSink> sink = report::textReport(out);
    sink->beginFile("a.ctx");
    sink->add({.kind = Kind::NameCut, .record = {}, .source = "x", .target = {}});
    sink->count(Kind::LimitRaised);
    EXPECT_EQ(sink->toActOn(), 1U);
    sink->endFile();
    sink->beginFile("b.ctx");
    sink->add({.kind = Kind::ShortLine, .record = {}, .source = {}, .target = {}, .count = 3});
    EXPECT_EQ(sink->toActOn(), 2U);
    sink->endFile();
    EXPECT_EQ(sink->toActOn(), 2U);
}

} // namespace
