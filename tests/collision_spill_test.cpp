// The collision checks past their memory bounds: the record store's blocks
// and the sorted runs of the collision index in scratch files, read back as
// they were kept, and the findings as an index held wholly in memory makes
// them. The bounds are made small here, so that no large file is needed.
#include "files.h"
#include "collision_model.h"
#include "finding_capture.h"
#include "io_error.h"
#include "report/collision_index.h"
#include "memory_streams.h"
#include "report/external_sort.h"
#include "report/finding_spool.h"
#include "report/findings.h"
#include "report/record_store.h"
#include "report/writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using report::Kind;
using report::RecordRef;
using report::RecordStore;
using report::RecordType;
constexpr std::uint64_t kNowhere = report::kNowhere;
constexpr std::uint64_t kRecordSize = 34;

// Counts the scratch files made and the reads from them while it lives,
// and fails every read with `readError` where that is set.
class ScratchWatch {
public:
    ScratchWatch()
    {
        file_faults::setHook(
            file_faults::Hook([this](file_faults::Call call, const std::string&, const std::string&) {
                if (call == file_faults::Call::Create)
                    ++made;
                if (call == file_faults::Call::Read)
                    ++reads;
                return file_faults::Answer{.error = call == file_faults::Call::Read ? readError : 0};
            }));
    }
    ~ScratchWatch() { file_faults::setHook(nullptr); }
    ScratchWatch(const ScratchWatch&) = delete;
    ScratchWatch& operator=(const ScratchWatch&) = delete;

    int made = 0;
    int reads = 0;
    int readError = 0;
};

// A record with texts of every length a store keeps and bytes of every
// value, packed digits among them, and places at and off its record's
// offset.
struct Kept {
    RecordRef record;
    std::string number;
    std::string name;
    std::string extra;
};

std::vector<Kept> keptRecords(int count)
{
    std::vector<Kept> kept(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Kept& k = kept[static_cast<std::size_t>(i)];
        k.number = i % 3 == 0 ? std::to_string(i * 7919ULL) : std::string(static_cast<std::size_t>(i % 128), '7');
        for (int c = 0; c < (i * 37) % 128; ++c)
            k.name.push_back(static_cast<char>((i * 31 + c) & 0xFF));
        k.extra
            = i % 5 == 0 ? std::string() : std::to_string(i) + std::string(static_cast<std::size_t>(i % 20), 'x');
        const auto at = static_cast<std::uint64_t>(i);
        k.record = {.type = static_cast<RecordType>(i % 5),
                    .record = i % 7 == 0 ? kNowhere : at,
                    .byte = i % 2 == 0 ? at * kRecordSize : at * 3 + 1,
                    .line = i % 11 == 0 ? kNowhere : at + 1,
                    .number = k.number,
                    .name = k.name};
    }
    return kept; // moved whole: the views stay on their texts
}

std::vector<RecordStore::Id> addedTo(RecordStore& store, const std::vector<Kept>& kept)
{
    std::vector<RecordStore::Id> ids;
    ids.reserve(kept.size());
    for (const Kept& k : kept)
        ids.push_back(store.add(k.record, k.extra));
    return ids;
}

void expectReadBack(const RecordStore& store, RecordStore::Id id, const Kept& kept)
{
    RecordStore::Readback read;
    store.read(id, read);
    EXPECT_EQ(read.record().type, kept.record.type);
    EXPECT_EQ(read.record().record, kept.record.record);
    EXPECT_EQ(read.record().byte, kept.record.byte);
    EXPECT_EQ(read.record().line, kept.record.line);
    EXPECT_EQ(read.record().number, kept.number);
    EXPECT_EQ(read.record().name, kept.name);
    EXPECT_EQ(read.extra(), kept.extra);
}

// Every block goes to the scratch file once it is full: each record, those
// that end a block too and those of the block still filling, reads back
// byte for byte, in any order.
TEST(RecordStoreInAScratchFile, ReadsEveryRecordBackAsItWasAdded)
{
    ScratchWatch watch;
    const std::vector<Kept> kept = keptRecords(3000);
    RecordStore store(kRecordSize, 0);
    const std::vector<RecordStore::Id> ids = addedTo(store, kept);
    EXPECT_EQ(watch.made, 1);
    for (std::size_t i = kept.size(); i-- > 0;)
        expectReadBack(store, ids[i], kept[i]);
}

// A record in the scratch file that cannot be read is an IoError naming
// that file.
TEST(RecordStoreInAScratchFile, AFailedReadIsAnIoErrorOfTheScratchFile)
{
    ScratchWatch watch;
    const std::vector<Kept> kept = keptRecords(3000);
    RecordStore store(kRecordSize, 0);
    const std::vector<RecordStore::Id> ids = addedTo(store, kept);
    watch.readError = EIO;
    try {
        RecordStore::Readback read;
        store.read(ids.front(), read);
        ADD_FAILURE() << "a failed read of the scratch file went unnoticed";
    } catch (const IoError& error) {
        EXPECT_EQ(error.errorNumber(), EIO);
        EXPECT_EQ(error.operation(), FileOperation::Read);
        EXPECT_NE(error.fileName().find("regconv-"), std::string::npos) << error.fileName();
    }
}

struct Sorting {
    const char* what;
    std::size_t heldAtMost;
    int count;
    bool spills;
};

void PrintTo(const Sorting& s, std::ostream* out) { *out << s.what; }

class ExternalSortOf : public testing::TestWithParam<Sorting> {};

// The numbers come out in order, repeats kept, whether held in memory or
// merged from runs; once all are out the sort takes numbers anew.
TEST_P(ExternalSortOf, HandsOutEveryNumberInOrder)
{
    ScratchWatch watch;
    // NOLINTNEXTLINE(cert-msc51-cpp): the same numbers on every run
    std::mt19937_64 random(1980);
    report::ExternalSort sort(GetParam().heldAtMost);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::uint64_t> numbers;
        numbers.reserve(static_cast<std::size_t>(GetParam().count));
        for (int i = 0; i < GetParam().count; ++i)
            numbers.push_back(i % 4 == 0 && i > 0 ? numbers[static_cast<std::size_t>(i / 2)] : random());
        for (const std::uint64_t number : numbers)
            sort.add(number);
        sort.sort();
        std::vector<std::uint64_t> out;
        for (std::uint64_t number = 0; sort.next(number);)
            out.push_back(number);
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(out, numbers) << "round " << round;
    }
    EXPECT_EQ(watch.made, GetParam().spills ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Bounds, ExternalSortOf,
                         testing::Values(Sorting{"none", 10, 0, false},
                                         Sorting{"held in memory", 1000, 999, false},
                                         Sorting{"as many as held", 1000, 1000, false},
                                         Sorting{"one past", 1000, 1001, true},
                                         Sorting{"runs shorter than a piece", 3, 2000, true},
                                         Sorting{"runs read in several pieces", 5000, 100000, true}),
                         [](const testing::TestParamInfo<Sorting>& info) {
                             std::string name;
                             for (const char c : std::string_view(info.param.what))
                                 name += c == ' ' ? '_' : c;
                             return name;
                         });

// The hash of the tests that need keys of one hash: under a key fixed here,
// so that such keys can be found by trying.
const report::KeyHash kFixedHash(report::KeyHash::Key{.first = 1980, .second = 2026});

// Two keys of one hash, found by trying keys in turn.
std::pair<std::string, std::string> keysOfOneHash()
{
    std::unordered_map<std::uint32_t, std::string> seen;
    for (int i = 0;; ++i) {
        std::string key = "KOD " + std::to_string(i);
        const auto [at, added] = seen.emplace(kFixedHash(key), key);
        if (!added)
            return {at->second, key};
    }
}

struct Bounds {
    const char* what;
    std::size_t storeHeld;
    std::size_t indexHeld;
    bool spills;
};

void PrintTo(const Bounds& b, std::ostream* out) { *out << b.what; }

class CollisionsPastTheBounds : public testing::TestWithParam<Bounds> {};

// Values from a small pool, empty ones and two keys of one hash among them:
// each value held twice or more gives one finding that names its first
// record and every later one in file order, the findings in the order of
// their first records, wherever the records and hashes were kept.
TEST_P(CollisionsPastTheBounds, FindEveryRepeatedValueInOrder)
{
    constexpr int kRecords = 6000;
    const auto [oneKey, otherKey] = keysOfOneHash();
    // NOLINTNEXTLINE(cert-msc51-cpp): the same records on every run
    std::mt19937 random(1980);
    std::vector<std::string> values;
    std::vector<std::string> numbers;
    for (int i = 0; i < kRecords; ++i) {
        const unsigned draw = random() % 10000;
        values.push_back(draw < 300       ? std::string()
                             : draw < 600 ? (draw % 2 == 0 ? oneKey : otherKey)
                                          : "NAZWA " + std::to_string(draw % 4000));
        numbers.push_back(std::to_string(i));
    }

    ScratchWatch watch;
    RecordStore store(0, GetParam().storeHeld);
    const auto valueOf = [](std::string_view, std::string_view name, std::string_view) { return name; };
    report::CollisionIndex index(Kind::CodeNameCollision, valueOf, GetParam().indexHeld, kFixedHash);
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
    EXPECT_EQ(watch.made > 0, GetParam().spills);

    const std::vector<FindingSeen> expected = expectedNameCollisions(numbers, values);
    EXPECT_EQ(sink.findings, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kept, CollisionsPastTheBounds,
    testing::Values(Bounds{"in memory", RecordStore::kHeldAtMost, report::ExternalSort::kHeldAtMost, false},
                    Bounds{"later records in the file", 40000, report::ExternalSort::kHeldAtMost, true},
                    Bounds{"hashes in runs", RecordStore::kHeldAtMost, 64, true},
                    Bounds{"both, in the shortest runs", 0, 1, true}),
    [](const testing::TestParamInfo<Bounds>& info) {
        std::string name;
        for (const char c : std::string_view(info.param.what))
            name += c == ' ' || c == ',' ? '_' : c;
        return name;
    });

// Sixteen names that all share one hash under a fixed function of the kind
// an index might use, 16 bytes, two 8-byte words mixed in by multiplying
// and shifting (bench_generate section-names-one-hash makes them, by
// undoing each step of it): what a file made to slow the checks down holds.
const std::vector<std::string> kNamesOfOneFixedHash = {
    ".%:?WM[4[O!!!!!!", "%]n$3Ig<h8#!!!!!", "S5EHF=kEnE#!!!!!", "v'}#znSaS]$!!!!!",
    "8rjfiaXy]s$!!!!!", "4]tdCjv%!y$!!!!!", "O!OF16KA24%!!!!!", "wGv~t7E#*G%!!!!!",
    "8*gIchhm]K%!!!!!", "%<s4~u?Wh_%!!!!!", "{hO'ct#jF-&!!!!!", "AF*vNxU|lG&!!!!!",
    "P}!a0V^W%W&!!!!!", ".|51)&y_[>'!!!!!", "{5MN]3fCFz'!!!!!", "!UVyUYGNLG(!!!!!",
};

std::size_t distinctHashes(const report::KeyHash& hash, const std::vector<std::string>& keys)
{
    std::unordered_map<std::uint32_t, int> seen;
    for (const std::string& key : keys)
        ++seen[hash(key)];
    return seen.size();
}

// Each hash draws a key of its own: the same keys hash apart under two of
// them, so that no set of keys made beforehand shares a hash.
TEST(KeyHash, EachDrawsAKeyOfItsOwn)
{
    const report::KeyHash one;
    const report::KeyHash other;
    int same = 0;
    for (int i = 0; i < 64; ++i) {
        const std::string key = "KOD " + std::to_string(i);
        same += one(key) == other(key) ? 1 : 0;
    }
    // By chance two hashes of 32 bits meet once in 4 billion.
    EXPECT_LE(same, 1);
}

TEST(KeyHash, NamesMadeToShareAFixedHashSpread)
{
    // By chance two of the 16 share a hash once in 36 million.
    EXPECT_GE(distinctHashes(report::KeyHash(), kNamesOfOneFixedHash), kNamesOfOneFixedHash.size() - 1);
    EXPECT_GE(distinctHashes(kFixedHash, kNamesOfOneFixedHash), kNamesOfOneFixedHash.size() - 1);
}

// Names made to share a fixed hash, each held twice: the findings are the
// model's, and a record is read back from the scratch file a few times at
// most, not once for each other name of its hash.
TEST(CollisionIndex, NamesMadeToShareAFixedHashAreNotComparedInTurn)
{
    std::vector<std::string> values = kNamesOfOneFixedHash;
    values.insert(values.end(), kNamesOfOneFixedHash.begin(), kNamesOfOneFixedHash.end());
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < values.size(); ++i)
        numbers.push_back(std::to_string(i));

    ScratchWatch watch;
    RecordStore store(0, 0);
    const auto valueOf = [](std::string_view, std::string_view name, std::string_view) { return name; };
    report::CollisionIndex index(Kind::CodeNameCollision, valueOf);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const RecordRef record{.type = RecordType::Code, .line = i + 1, .number = numbers[i], .name = values[i]};
        index.add(values[i], store.add(record));
    }
    // Records of no value after them fill the store's first blocks, which
    // go to the scratch file: every record compared is read back from there.
    const std::string filler(100, 'X');
    for (std::uint64_t line = values.size() + 1; line < 1000; ++line)
        store.add({.type = RecordType::Code, .line = line, .number = "0", .name = filler});
    CapturingSink sink;
    sink.beginFile("f");
    index.report(store, sink);
    sink.endFile();

    EXPECT_EQ(sink.findings, expectedNameCollisions(numbers, values));
    // Each later record and its first read to compare them, both again for
    // the finding: 4 reads a value, 2 a record.
    EXPECT_LE(watch.reads, static_cast<int>(2 * values.size() + 4));
}

RecordSeen seenOf(const RecordRef& r)
{
    return {r.record, r.line, std::string(r.number), std::string(r.name), r.byte};
}

FindingSeen seenOf(const report::Finding& f)
{
    FindingSeen seen{f.kind, seenOf(f.record), std::string(f.source), std::string(f.target), f.count};
    for (const RecordRef& other : f.others)
        seen.others.push_back(seenOf(other));
    for (const report::FieldValue& field : f.fields)
        seen.fields.push_back({std::string(field.name), field.column, field.width, std::string(field.value)});
    seen.last = seenOf(f.last);
    return seen;
}

// Findings with places nowhere, at 0 and at the bounds of a byte of seven
// bits and of 64 bits, texts of every byte value and of sizes about those
// bounds, others and fields or none: each comes back as it was added, in
// order, from memory and from the scratch file alike, where entries run
// over the pieces the file is read in.
TEST(FindingSpool, GivesBackEveryFindingAsItWasAdded)
{
    constexpr std::uint64_t kPlaces[] = {kNowhere, 0, 1, 127, 128, 16383, 16384, kNowhere - 1};
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte.push_back(static_cast<char>(c));
    const std::string texts[] = {"", "A", std::string(127, 'x'), std::string(128, 'y'), everyByte + everyByte};
    std::vector<std::vector<RecordRef>> others(3);
    std::vector<report::FieldValue> fields;
    std::vector<report::Finding> added;
    for (std::size_t i = 0; i < 6000; ++i) {
        const std::uint64_t place = kPlaces[i % std::size(kPlaces)];
        const std::string& text = texts[i % std::size(texts)];
        const RecordRef record{.type = static_cast<RecordType>(i % 4),
                               .record = place,
                               .byte = kPlaces[(i + 1) % std::size(kPlaces)],
                               .line = kPlaces[(i + 2) % std::size(kPlaces)],
                               .number = texts[(i + 1) % std::size(texts)],
                               .name = text};
        if (i < 3)
            others[i].assign(i == 2 ? 200 : i, record);
        if (i == 0)
            fields = {{.name = "LDW", .column = 49, .width = 13, .value = everyByte},
                      {.name = "", .column = 0, .width = 0, .value = ""}};
        added.push_back({.kind = static_cast<Kind>(i % 5),
                         .record = record,
                         .source = text,
                         .target = texts[(i + 3) % std::size(texts)],
                         .count = place,
                         .others = others[i % 3],
                         .fields = i % 2 == 0 ? std::span<const report::FieldValue>(fields)
                                              : std::span<const report::FieldValue>(),
                         .last = i % 7 == 0 ? record : RecordRef{}});
    }
    for (const std::size_t count : {std::size_t{5}, added.size()}) {
        ScratchWatch watch;
        report::FindingSpool spool;
        for (std::size_t i = 0; i < count; ++i)
            spool.add(added[i]);
        EXPECT_EQ(watch.made > 0, count > 5) << count;
        std::vector<FindingSeen> back;
        spool.replay([&](const report::Finding& f) { back.push_back(seenOf(f)); });
        ASSERT_EQ(back.size(), count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(back[i], seenOf(added[i])) << i;
        std::size_t ofKind = 0;
        spool.replay([&](const report::Finding& f) { ofKind += f.kind == Kind::NameCut ? 1 : 0; }, Kind::NameCut);
        EXPECT_EQ(ofKind,
                  static_cast<std::size_t>(
                      std::count_if(added.begin(), added.begin() + count,
                                    [](const report::Finding& f) { return f.kind == Kind::NameCut; })));
    }
}

// The bytes of the scratch files open in this process in `folder`.
std::uint64_t scratchBytesIn(const std::filesystem::path& folder)
{
    std::uint64_t bytes = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
        struct stat status {};
        if (!error && target.parent_path() == folder && ::stat(fd.path().c_str(), &status) == 0)
            bytes += static_cast<std::uint64_t>(status.st_size);
    }
    return bytes;
}

// The findings of a file whose every code is there many times: one
// collision a code, naming each later record, and a cut name a record. The
// spool keeps them in fewer bytes than the text report shows of them, so
// that the scratch space a report takes is bounded by the report itself.
TEST(FindingSpool, KeepsFewerBytesThanTheReportShows)
{
    if (!std::filesystem::exists("/proc/self/fd"))
        GTEST_SKIP() << "no /proc/self/fd to find the scratch files' sizes in";
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("regconv-spool-test-" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder);
    const char* const previous = std::getenv("TMPDIR");
    const std::string kept = previous != nullptr ? previous : "";
    ::setenv("TMPDIR", folder.c_str(), 1);

    constexpr std::uint64_t kCodes = 50;
    constexpr std::uint64_t kTimes = 339;
    std::vector<std::string> numbers;
    for (std::uint64_t code = 0; code < kCodes; ++code)
        numbers.push_back("00059000000" + std::to_string(10000 + code));
    const std::string name = "CZEKOLADA MLECZNA 100G";
    const auto recordOf = [&](std::uint64_t code, std::uint64_t time) {
        return RecordRef{.type = RecordType::Code,
                         .line = 1'000'000 + time * kCodes + code,
                         .number = numbers[code],
                         .name = name};
    };
    std::vector<report::Finding> findings;
    std::vector<std::vector<RecordRef>> others(kCodes);
    for (std::uint64_t code = 0; code < kCodes; ++code) {
        for (std::uint64_t time = 1; time < kTimes; ++time)
            others[code].push_back(recordOf(code, time));
        findings.push_back({.kind = Kind::CodeNumberCollision,
                            .record = recordOf(code, 0),
                            .source = std::string_view(numbers[code]).substr(2),
                            .target = {},
                            .count = kTimes,
                            .others = others[code]});
    }
    for (std::uint64_t time = 0; time < kTimes; ++time)
        for (std::uint64_t code = 0; code < kCodes; ++code)
            findings.push_back({.kind = Kind::NameCut,
                                .record = recordOf(code, time),
                                .source = name,
                                .target = std::string_view(name).substr(0, 16)});

    std::uint64_t spooled = 0;
    {
        report::FindingSpool spool;
        for (const report::Finding& finding : findings)
            spool.add(finding);
        spooled = scratchBytesIn(folder);
    }
    StringSink out;
    const std::unique_ptr<report::FindingSink> text = report::textReport(out);
    text->beginFile("f");
    for (const report::Finding& finding : findings)
        text->add(finding);
    text->endFile();
    text->finish();

    if (previous != nullptr)
        ::setenv("TMPDIR", kept.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
    EXPECT_GT(spooled, 0U);
    EXPECT_LE(spooled, out.text().size());
}

} // namespace
