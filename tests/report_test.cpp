// The parts of the report that the collision checks rest on: the compact
// record store, the index that finds equal values among many records, and
// the trimming of padded names.
#include "finding_capture.h"
#include "report.h"
#include "streams.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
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

    std::map<std::string, std::vector<int>> holders;
    std::vector<std::string> firstSeen;
    for (int i = 0; i < kRecords; ++i) {
        if (values[i].empty())
            continue;
        std::vector<int>& of = holders[values[i]];
        if (of.empty())
            firstSeen.push_back(values[i]);
        of.push_back(i);
    }
    const auto seen = [&](int i) {
        return RecordSeen{kNowhere, static_cast<std::uint64_t>(i + 1), numbers[i], values[i]};
    };
    std::vector<FindingSeen> expected;
    for (const std::string& value : firstSeen) {
        const std::vector<int>& of = holders[value];
        if (of.size() < 2)
            continue;
        FindingSeen finding{Kind::CodeNameCollision, seen(of[0]), value, "", of.size()};
        for (std::size_t i = 1; i < of.size(); ++i)
            finding.others.push_back(seen(of[i]));
        expected.push_back(finding);
    }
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

// The text a report shows for a finding whose source is `source`.
std::string shownSource(std::string_view source)
{
    StringSink out;
    const std::unique_ptr<report::FindingSink> sink = report::textReport(out);
    sink->beginFile("f");
    sink->add({.kind = Kind::FieldCut, .record = {}, .source = source, .target = {}, .count = kNowhere});
    sink->flush();
    const std::string& text = out.text();
    const std::size_t start = text.find(": \"") + 3;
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
        for (int value = 0; value < 256; ++value)
            bytes += static_cast<char>(value);
    }
    bytes += "PLAIN TEXT, 8 BYTES AT A TIME";
    std::string expected;
    for (const char c : bytes)
        expected += shownSource(std::string_view(&c, 1));
    EXPECT_EQ(shownSource(bytes), expected);
    EXPECT_EQ(shownSource("A\\B\x7F\x1F \xFF~"), "A\\x5CB\\x7F\\x1F \\xFF~");
}

} // namespace
