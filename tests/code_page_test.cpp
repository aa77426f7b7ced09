// The code pages of the registers' names: how a file's page is recognised
// from its names, and how the report shows a name decoded in a page.
#include "byte_values.h"
#include "report/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using report::CodePage;

constexpr std::array<CodePage, report::kDecodedPages> kDecoded
    = {CodePage::Windows1250, CodePage::Cp852, CodePage::Mazovia, CodePage::Iso8859_2};

std::string pageName(const testing::TestParamInfo<CodePage>& info)
{
    switch (info.param) {
    case CodePage::Windows1250: return "Windows1250";
    case CodePage::Cp852: return "Cp852";
    case CodePage::Mazovia: return "Mazovia";
    case CodePage::Iso8859_2: return "Iso8859_2";
    case CodePage::Bytes: return "Bytes";
    }
    return {};
}

// A name as a person reads it, and its bytes in each page, in the order of
// kDecoded. Written from the pages' own tables, not from the code.
struct Name {
    std::string_view utf8;
    std::array<std::string_view, report::kDecodedPages> bytes;
};

// Names of the kind a register holds. The first nine are a file's worth;
// the last two hold all 18 Polish letters between them.
constexpr Name kNames[] = {
    {"Bułka kajzerka", {"Bu\xB3ka kajzerka", "Bu\x88ka kajzerka", "Bu\x92ka kajzerka", "Bu\xB3ka kajzerka"}},
    {"Rogal maślany", {"Rogal ma\x9Clany", "Rogal ma\x98lany", "Rogal ma\x9Elany", "Rogal ma\xB6lany"}},
    {"RABAT 5 ZŁ", {"RABAT 5 Z\xA3", "RABAT 5 Z\x9D", "RABAT 5 Z\x9C", "RABAT 5 Z\xA3"}},
    {"Żółć", {"\xAF\xF3\xB3\xE6", "\xBD\xA2\x88\x86", "\xA1\xA2\x92\x8D", "\xAF\xF3\xB3\xE6"}},
    {"Chleb żytni", {"Chleb \xBFytni", "Chleb \xBEytni", "Chleb \xA7ytni", "Chleb \xBFytni"}},
    {"Śledź w oleju",
     {"\x8Cled\x9F w oleju", "\x97led\xAB w oleju", "\x98led\xA6 w oleju", "\xA6led\xBC w oleju"}},
    {"Pączek z różą",
     {"P\xB9"
      "czek z r\xF3\xBF\xB9",
      "P\xA5"
      "czek z r\xA2\xBE\xA5",
      "P\x86"
      "czek z r\xA2\xA7\x86",
      "P\xB1"
      "czek z r\xF3\xBF\xB1"}},
    {"Wędlina",
     {"W\xEA"
      "dlina",
      "W\xA9"
      "dlina",
      "W\x91"
      "dlina",
      "W\xEA"
      "dlina"}},
    {"Ćwikła",
     {"\xC6wik\xB3"
      "a",
      "\x8Fwik\x88"
      "a",
      "\x95wik\x92"
      "a",
      "\xC6wik\xB3"
      "a"}},
    {"Zażółć gęślą jaźń",
     {"Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4",
      "Za\xA7\xA2\x92\x8D g\x91\x9El\x86 ja\xA6\xA4", "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1"}},
    {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ",
     {"ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1", "ZA\xBD\xE0\x9D\x8F G\xA8\x97L\xA4 JA\x8D\xE3",
      "ZA\xA1\xA3\x9C\x95 G\x90\x98L\x8F JA\xA0\xA5", "ZA\xAF\xD3\xA3\xC6 G\xCA\xA6L\xA1 JA\xAC\xD1"}},
};
constexpr std::size_t kFileOfNames = 9;

std::string decoded(CodePage page, std::string_view bytes, char alsoEscaped = '\\')
{
    std::string out(bytes.size() * report::kMostPerByte, '\0');
    const char* end = report::writeDecoded(page, bytes, out.data(), alsoEscaped);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

class EachPage : public testing::TestWithParam<CodePage> {
protected:
    static std::size_t column() { return static_cast<std::size_t>(GetParam()); }
};

// A file of names written in the page is recognised as that page, and every
// name then reads as a person wrote it.
TEST_P(EachPage, RecognisesAFileOfNamesAndDecodesThem)
{
    report::CodePageRecogniser recogniser;
    for (std::size_t i = 0; i < kFileOfNames; ++i)
        recogniser.add(kNames[i].bytes[column()]);
    const report::CodePageRecogniser::Result result = recogniser.result();
    EXPECT_EQ(result.page, GetParam());
    EXPECT_TRUE(result.recognised);
    for (std::size_t i = 0; i < kFileOfNames; ++i)
        EXPECT_EQ(decoded(result.page, kNames[i].bytes[column()]), kNames[i].utf8);
}

TEST_P(EachPage, DecodesEveryPolishLetter)
{
    for (const Name& name : kNames)
        EXPECT_EQ(decoded(GetParam(), name.bytes[column()]), name.utf8);
}

INSTANTIATE_TEST_SUITE_P(CodePage, EachPage, testing::ValuesIn(kDecoded), pageName);

struct RecognitionCase {
    const char* what;
    std::vector<std::string_view> names;
    CodePage page;
    bool recognised;
};

void PrintTo(const RecognitionCase& c, std::ostream* out) { *out << c.what; }

class Recognition : public testing::TestWithParam<RecognitionCase> {};

TEST_P(Recognition, FindsThePageOrAssumesOne)
{
    report::CodePageRecogniser recogniser;
    for (const std::string_view name : GetParam().names)
        recogniser.add(name);
    const report::CodePageRecogniser::Result result = recogniser.result();
    EXPECT_EQ(result.page, GetParam().page);
    EXPECT_EQ(result.recognised, GetParam().recognised);
}

const RecognitionCase kRecognitionCases[] = {
    {"no names", {}, CodePage::Windows1250, false},
    {"no byte above 0x7F", {"KAWA", "Chleb razowy", "RABAT 5 ZL"}, CodePage::Windows1250, false},
    {"ISO-8859-2 names with letters Windows-1250 has at the same bytes",
     {"\xAF\xF3\xB3\xE6",
      "W\xEA"
      "dlina",
      "Chleb \xBFytni"},
     CodePage::Windows1250,
     false},
    {"the same and one ISO-8859-2 ą",
     {"\xAF\xF3\xB3\xE6",
      "W\xEA"
      "dlina",
      "Chleb \xBFytni",
      "P\xB1"
      "czek"},
     CodePage::Iso8859_2,
     true},
    {"a Windows-1250 ś alone", {"Rogal ma\x9Clany"}, CodePage::Windows1250, true},
    {"CP852 ą, a capital after a small letter in Windows-1250 (Ą) and Mazovia (Ń)",
     {"P\xA5"
      "czek"},
     CodePage::Cp852,
     true},
    {"Mazovia Ł in a name of capitals, a small ś in Windows-1250", {"RABAT 5 Z\x9C"}, CodePage::Mazovia, true},
    {"CP852 capitals in a name of capitals",
     {"\x9DOSO\x97 W\xA8"
      "DZONY"},
     CodePage::Cp852,
     true},
    {"CP852 ą after a capital initial in a name of small letters: a capital in Windows-1250 (Ą) and Mazovia (Ń)",
     {"Chleb W\xA5ski krojony"},
     CodePage::Cp852,
     true},
    {"the same where the name ends in capitals: a name with any small letter is one of small letters",
     {"Chleb W\xA5ski 0,5KG"},
     CodePage::Cp852,
     true},
    {"Mazovia Ł starting a word in a name of capitals, a small ś in Windows-1250",
     {"MLEKO \x9C"
      "ACIATE 3,2%"},
     CodePage::Mazovia,
     true},
    {"Mazovia ą is CP852 ć, both small: the first of the two is assumed",
     {"Z\x86"
      "bki"},
     CodePage::Cp852,
     false},
    {"the page of most names wins over a stray one",
     {"Rogal ma\x9Clany",
      "P\xB9"
      "czek",
      "Chleb \xBEytni"},
     CodePage::Windows1250,
     true},
};

INSTANTIATE_TEST_SUITE_P(CodePage, Recognition, testing::ValuesIn(kRecognitionCases));

struct Shown {
    CodePage page;
    std::string_view bytes;
    std::string_view shown;
};

// What is no printable character in a page stays "\xNN", as do controls and
// the backslash; the decoded letters around it are not disturbed.
TEST(CodePageDecoding, KeepsWhatIsNoCharacterEscaped)
{
    const Shown cases[] = {
        {CodePage::Windows1250, "A\x81\xB9", "A\\x81ą"},                // undefined
        {CodePage::Windows1250, "\x98", "\\x98"},                       // undefined
        {CodePage::Windows1250, "1\xA0kg", "1\\xA0kg"},                 // no-break space
        {CodePage::Windows1250, "\xAD", "\\xAD"},                       // soft hyphen
        {CodePage::Windows1250, "\x80 5", "€ 5"},                       // a character all the same
        {CodePage::Iso8859_2, "\x85\x9C\xB6", "\\x85\\x9Cś"},           // C1 controls
        {CodePage::Cp852, "\xF0\xFF\xB3", "\\xF0\\xFF│"},               // soft hyphen, no-break space
        {CodePage::Mazovia, "\xFF\xE1", "\\xFFß"},                      // no-break space
        {CodePage::Mazovia, "a\\b\t\x7F\x01", R"(a\x5Cb\x09\x7F\x01)"}, // ASCII as before
        {CodePage::Windows1250, "ABCDEFGH\\BCDEFG\xB3", "ABCDEFGH\\x5CBCDEFGł"},
        {CodePage::Cp852, "0123456789\x88\x88\x88\x88\x88\x88", "0123456789łłłłłł"},
    };
    for (const Shown& c : cases)
        EXPECT_EQ(decoded(c.page, c.bytes), c.shown) << c.bytes;
}

TEST(CodePageDecoding, EscapesTheSeparatorItIsGiven)
{
    EXPECT_EQ(decoded(CodePage::Windows1250, "KAWA;HERBATA;\xA3YK", ';'), "KAWA\\x3BHERBATA\\x3BŁYK");
    EXPECT_EQ(decoded(CodePage::Bytes, "A;B", ';'), "A\\x3BB");
}

// The report's form of bytes before names were decoded: printable ASCII as
// it is, the backslash and every other byte as "\xNN".
std::string shownByTheReport(std::string_view source)
{
    std::string shown;
    for (const char c : source) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            shown += c;
            continue;
        }
        constexpr char kHex[] = "0123456789ABCDEF";
        shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    return shown;
}

// Bytes is the report's form before any decoding, for every byte value, at
// every place in an 8-byte word and in runs of printable ASCII.
TEST(CodePageDecoding, BytesKeepsTheReportsForm)
{
    const std::string every = everyByteValue();
    EXPECT_EQ(decoded(CodePage::Bytes, every), shownByTheReport(every));
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at < 9; ++at) {
            std::string text(17, 'a');
            text[at] = static_cast<char>(byte);
            ASSERT_EQ(decoded(CodePage::Bytes, text), shownByTheReport(text)) << byte << " at " << at;
        }
    }
}

TEST(CodePageNames, ReadsWhatTheOptionTakes)
{
    const std::pair<std::string_view, std::optional<CodePage>> cases[] = {
        {"cp1250", CodePage::Windows1250},
        {"Windows-1250", CodePage::Windows1250},
        {"win1250", CodePage::Windows1250},
        {"CP852", CodePage::Cp852},
        {"ibm852", CodePage::Cp852},
        {"mazovia", CodePage::Mazovia},
        {"Mazowia", CodePage::Mazovia},
        {"iso-8859-2", CodePage::Iso8859_2},
        {"ISO8859-2", CodePage::Iso8859_2},
        {"latin2", CodePage::Iso8859_2},
        {"bajty", CodePage::Bytes},
        {"", std::nullopt},
        {"cp125", std::nullopt},
        {"cp12500", std::nullopt},
        {"utf-8", std::nullopt},
        {"bajty ", std::nullopt},
        {std::string_view("cp852\0", 6), std::nullopt},
    };
    for (const auto& [name, page] : cases)
        EXPECT_EQ(report::codePageNamed(name), page) << "[" << name << "]";
}

// Each page's own name reads back as that page, and the report names the
// pages apart.
TEST(CodePageNames, EachPageHasItsOwnNames)
{
    const CodePage pages[]
        = {CodePage::Windows1250, CodePage::Cp852, CodePage::Mazovia, CodePage::Iso8859_2, CodePage::Bytes};
    std::vector<std::string_view> shown;
    for (const CodePage page : pages) {
        EXPECT_EQ(report::codePageNamed(report::optionName(page)), page);
        EXPECT_FALSE(report::displayName(page).empty());
        EXPECT_EQ(std::count(shown.begin(), shown.end(), report::displayName(page)), 0);
        shown.push_back(report::displayName(page));
    }
}

} // namespace
