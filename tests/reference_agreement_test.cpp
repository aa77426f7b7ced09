// Both conversions against their plain references (plu_reference,
// section_reference): on every fixture file and on a few thousand
// pseudo-random sources made to reach the places where a fast conversion
// can go wrong. The fast conversion reads each source twice, in one read
// and in reads of changing sizes, and must write what the reference writes;
// each conversion must also report what its reference finds.
#include "finding_capture.h"
#include "memory_streams.h"
#include "plu_reference.h"
#include "plu_table.h"
#include "section_file.h"
#include "section_reference.h"
#include "first_difference.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Pseudo-random choices that come out the same with every standard library:
// the generator's numbers are fixed by the standard, the distributions'
// are not, so none is used.
class Random {
public:
    explicit Random(std::uint32_t seed)
        : engine_(seed)
    {
    }
    std::size_t below(std::size_t count) { return engine_() % count; }
    std::size_t between(std::size_t lowest, std::size_t highest) { return lowest + below(highest - lowest + 1); }
    bool percent(std::size_t chance) { return below(100) < chance; }
    char byte() { return static_cast<char>(below(256)); }
    template <typename T, std::size_t kCount>
    const T& oneOf(const std::array<T, kCount>& choices)
    {
        return choices[below(kCount)];
    }

private:
    std::mt19937 engine_;
};

// Hands out its data in reads of changing sizes, from one byte to more than
// a reader's buffer, so that records, lines, line ends and Ctrl-Z meet the
// end of a read in every way.
class PieceSource final : public ByteSource {
public:
    PieceSource(std::string_view data, std::uint32_t seed)
        : data_(data)
        , random_(seed)
    {
    }
    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t piece = random_.percent(10) ? size : random_.between(1, random_.percent(50) ? 3 : 300);
        const std::size_t count = std::min({piece, size, data_.size()});
        std::copy_n(data_.data(), count, buffer);
        data_.remove_prefix(count);
        return count;
    }

private:
    std::string_view data_;
    Random random_;
};

// What `disagreement` finds with the source read in one piece and read in
// pieces of changing sizes, each under the way it was read; empty when
// nothing.
template <typename Check>
std::string readBothWays(std::string_view bytes, std::uint32_t seed, const Check& disagreement)
{
    MemorySource whole(bytes);
    PieceSource pieces(bytes, seed);
    const std::pair<const char*, ByteSource*> readings[]
        = {{"read in one piece", &whole}, {"read in pieces", &pieces}};
    std::string found;
    for (const auto& [how, source] : readings)
        if (const std::string differences = disagreement(*source); !differences.empty())
            found += std::string(how) + ":\n" + differences;
    return found;
}

// The table and summary without a report, then with one: the same table
// and summary, and the findings the reference finds.
std::string pluDisagreement(std::string_view database, std::uint32_t seed)
{
    const std::string plain = readBothWays(database, seed, [&](ByteSource& source) {
        StringSink table;
        const plu::ConversionSummary summary = plu::convertPluTable(source, table, {});
        return plu_reference::disagreement(database, table.text(), summary);
    });
    const std::string reported = readBothWays(database, seed, [&](ByteSource& source) {
        StringSink table;
        CapturingSink findings;
        findings.beginFile("PLU.000");
        const plu::ConversionSummary summary = plu::convertPluTable(source, table, {}, &findings);
        findings.endFile();
        return plu_reference::disagreement(database, table.text(), summary)
            + plu_reference::reportDisagreement(database, findings.findings, findings.counts);
    });
    return plain + (reported.empty() ? "" : "with a report:\n" + reported);
}

// The conversion without a report and with one, whose findings must be
// the reference's too.
std::string sectionDisagreement(std::string_view file, std::uint32_t seed)
{
    const std::string converted = readBothWays(file, seed, [&](ByteSource& source) {
        StringSink target;
        const ctx::ConversionSummary summary = ctx::convertSections(source, target);
        return section_reference::disagreement(file, target.text(), summary);
    });
    const std::string reported = readBothWays(file, seed, [&](ByteSource& source) {
        StringSink target;
        CapturingSink findings;
        findings.beginFile("sklep.ctx");
        const ctx::ConversionSummary summary = ctx::convertSections(source, target, &findings);
        findings.endFile();
        return section_reference::disagreement(file, target.text(), summary)
            + section_reference::reportDisagreement(file, findings.findings, findings.counts);
    });
    return converted + (reported.empty() ? "" : "with the report:\n" + reported);
}

// The input of a failed case, shortened, to rebuild it from.
std::string shown(std::string_view input) { return "\"" + escaped(input.substr(0, 600)) + "\""; }

// ---------------------------------------------------------------------------
// Fixtures: every file is a source for both conversions, whatever it was
// made for.

TEST(ReferenceAgreement, FixtureFiles)
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FIXTURES)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = readFile(entry.path().string());
        const std::string plu = pluDisagreement(bytes, 1);
        EXPECT_TRUE(plu.empty()) << "PLU conversion:\n" << plu;
        const std::string sections = sectionDisagreement(bytes, 1);
        EXPECT_TRUE(sections.empty()) << "section file conversion:\n" << sections;
        ++files;
    }
    EXPECT_GT(files, 0u) << "no fixture files under " FIXTURES;
}

// ---------------------------------------------------------------------------
// ORVA-R4 databases.

constexpr std::size_t kRecordSize = 34;

std::uint16_t randomNumber(Random& random)
{
    static constexpr std::array<std::uint16_t, 12> kEdges{0,    1,    2,    3,    1978,  1979,
                                                          1980, 1981, 1982, 2000, 65534, 65535};
    return random.percent(70) ? random.oneOf(kEdges) : static_cast<std::uint16_t>(random.below(65536));
}

// Record numbers: a run in order from 1 (reaching past 1980 now and then),
// with numbers above 1980 mixed in and now and then a break (a repeat, a
// gap, a step back, a 0); or numbers from anywhere.
std::vector<std::uint16_t> randomNumbering(Random& random)
{
    std::vector<std::uint16_t> numbers;
    if (random.percent(20)) {
        for (std::size_t count = random.below(40); count > 0; --count)
            numbers.push_back(randomNumber(random));
        return numbers;
    }
    const std::size_t last = random.percent(5) ? random.between(1970, 1990) : random.between(0, 60);
    for (std::uint16_t number = 1; number <= last; ++number) {
        while (random.percent(3))
            numbers.push_back(static_cast<std::uint16_t>(random.between(1981, 65535)));
        if (random.percent(1))
            numbers.push_back(randomNumber(random));
        numbers.push_back(number);
    }
    return numbers;
}

// A record whose other bytes are anything, the name often holding zero
// bytes and line ends, the price often at an edge; or now and then an empty
// record, which holds nothing but its number.
std::string randomRecord(Random& random, std::uint16_t number)
{
    if (random.percent(15))
        return PluRecord().number(number).bytes();
    std::string anything(kRecordSize, '\0');
    for (char& byte : anything)
        byte = random.byte();
    std::string name = anything.substr(9, 14);
    static constexpr std::array<char, 8> kNameBytes{'\0', '\0', '\t', '\n', '\r', 'A', ' ', '\xFF'};
    for (char& byte : name)
        if (random.percent(50))
            byte = random.oneOf(kNameBytes);
    PluRecord record(anything);
    record.number(number).name(name);
    static constexpr std::array<std::int32_t, 6> kPrices{0, 1, 99, 100, INT32_MIN, -1};
    if (random.percent(30))
        record.price(random.oneOf(kPrices));
    return record.bytes();
}

std::string randomDatabase(Random& random)
{
    if (random.percent(5)) { // bytes of no kind at all
        std::string bytes(random.below(300), '\0');
        for (char& byte : bytes)
            byte = random.byte();
        return bytes;
    }
    std::string database;
    for (const std::uint16_t number : randomNumbering(random))
        database += randomRecord(random, number);
    if (random.percent(30)) // a last record cut short, now and then nothing but zero bytes
        database += random.percent(20)
            ? std::string(random.between(1, kRecordSize - 1), '\0')
            : randomRecord(random, randomNumber(random)).substr(0, random.between(1, kRecordSize - 1));
    return database;
}

TEST(ReferenceAgreement, PseudoRandomPluDatabases)
{
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        Random random(seed);
        const std::string database = randomDatabase(random);
        const std::string differences = pluDisagreement(database, seed);
        ASSERT_TRUE(differences.empty())
            << "seed " << seed << ", " << database.size() << " bytes: " << shown(database) << "\n"
            << differences;
    }
}

// ---------------------------------------------------------------------------
// Dorin-K61 section files.

// Section lines and the beginnings that end sections, right and nearly right.
constexpr std::array<std::string_view, 17> kSectionLines{
    "[Grupy]", "[Kody]",  "[Kaucje]", "[Grupy]", "[Kody]", "[Kaucje]", "[Grupy",   "[Kaucj",  "[Kody",
    "[grupy]", " [Kody]", "[Ko",      "[Ka",     "[K",     "[Kasa]",   "[Koszyk]", "[Kaucja]"};

constexpr std::array<std::string_view, 6> kLineEnds{"\r\n", "\r\n", "\n", "\r", "\n\r", ""};

// Line lengths around the layouts' widths (101, 122, 109 and what each
// carries), around the window a fast reader looks at (256), and long ones.
std::size_t randomLineLength(Random& random)
{
    static constexpr std::array<std::size_t, 21> kLengths{0,  1,  2,  3,  4,   17,  43,  44,  45,  46, 56,
                                                          58, 61, 82, 94, 101, 109, 122, 255, 256, 257};
    if (random.percent(60))
        return random.oneOf(kLengths) + (random.percent(30) ? random.below(3) : 0);
    return random.percent(80) ? random.below(140) : random.between(257, 2000);
}

char randomLineCharacter(Random& random)
{
    static constexpr std::string_view kText = "0123456789,,,   ABCKOSTWZ[]adjkoprtuyz.";
    if (random.percent(85))
        return kText[random.below(kText.size())];
    if (random.percent(50))
        return static_cast<char>(random.between(0x80, 0xFF));
    char control = static_cast<char>(random.below(32)); // no line end or Ctrl-Z inside a line
    return control == '\r' || control == '\n' || control == '\x1a' ? '\t' : control;
}

// The columns (from 1) that hold a separator in a group, code and deposit
// record whose fields are full.
constexpr std::array<std::array<std::size_t, 9>, 3> kSeparatorColumns{{
    {3, 28, 30, 40, 43, 46, 60, 70, 84},
    {17, 42, 45, 55, 72, 0, 0, 0, 0},
    {3, 13, 27, 37, 51, 0, 0, 0, 0},
}};

// A record line; now and then one that holds nothing but spaces and tabs,
// one with commas where a layout puts its separators, with a price type
// where the code layout has it, and a limit digit where the group layout
// has it.
std::string randomRecordLine(Random& random)
{
    std::string line(randomLineLength(random), ' ');
    const bool blank = random.percent(5);
    for (char& c : line)
        c = blank ? (random.percent(80) ? ' ' : '\t') : randomLineCharacter(random);
    if (blank)
        return line;
    if (random.percent(30))
        for (const std::size_t column : random.oneOf(kSeparatorColumns))
            if (column > 0 && column <= line.size())
                line[column - 1] = ',';
    static constexpr std::array<std::string_view, 7> kPriceTypes{"Ot,", "St,", "Do,", "Za,", "ot,", "ST,", "Za;"};
    if (line.size() >= 58 && random.percent(50))
        line.replace(55, 3, random.oneOf(kPriceTypes));
    if (line.size() >= 45 && random.percent(50))
        line[44] = random.percent(50) ? static_cast<char>(random.between('0', '9')) : random.byte();
    if (line.size() >= 3 && random.percent(10))
        line.replace(0, 3, random.percent(50) ? "[Ko" : "[Ka");
    return line;
}

std::string randomSectionFile(Random& random)
{
    std::string file;
    for (std::size_t lines = random.below(40); lines > 0; --lines) {
        const bool first = file.empty();
        if (random.percent(first ? 85 : 20)) {
            file += random.oneOf(kSectionLines);
            if (random.percent(10))
                file += std::string(random.between(1, 300), 'x');
        } else {
            file += randomRecordLine(random);
        }
        file += random.oneOf(kLineEnds);
    }
    if (random.percent(15)) // Ctrl-Z anywhere: in a field, in a line end, in a long line
        file.insert(random.below(file.size() + 1), 1, '\x1a');
    if (random.percent(10)) { // Ctrl-Z at the end, and line ends or more Ctrl-Z after it
        static constexpr std::array<std::string_view, 5> kAfterEnd{"", "\r\n", "\x1a", "\n\r\x1a\x1a", " "};
        file += "\x1a";
        for (std::size_t pieces = random.below(4); pieces > 0; --pieces)
            file += random.oneOf(kAfterEnd);
    }
    return file;
}

// A few large files, so that lines also cross the end of a reader's buffer.
std::string largeSectionFile(Random& random)
{
    std::string file = "[Kody]\r\n";
    while (file.size() < std::size_t{150} * 1024)
        file += randomRecordLine(random) + std::string(random.oneOf(kLineEnds));
    if (random.percent(50))
        file.insert(random.below(file.size() + 1), 1, '\x1a');
    return file;
}

TEST(ReferenceAgreement, PseudoRandomSectionFiles)
{
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        Random random(seed);
        const std::string file = seed % 200 == 0 ? largeSectionFile(random) : randomSectionFile(random);
        const std::string differences = sectionDisagreement(file, seed);
        ASSERT_TRUE(differences.empty())
            << "seed " << seed << ", " << file.size() << " bytes: " << shown(file) << "\n"
            << differences;
    }
}

} // namespace
