#include "report/code_page.h"

#include "report/text.h"
#include "report/visible_bytes.h"

#include <algorithm>
#include <cstring>

namespace report {
namespace {

// Bytes 0x80..0xFF of a page as Unicode code points, 0 where the byte is no
// printable character in that page: undefined, a control, or a character
// that shows as no mark of its own (the no-break space, the soft hyphen),
// which a reader of the report could not tell from a space or from nothing.
using CodePoints = std::array<std::uint16_t, 128>;

constexpr CodePoints kWindows1250 = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x0000, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x0000, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

constexpr CodePoints kCp852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106, // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, // E8
    0x0000, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x0000, // F8
};

// Mazovia is CP437 with the 18 Polish letters put in place of other
// characters (ó at A2 is CP437's own):
//   Ą 8F (CP437 Å)   ą 86 (å)   Ć 95 (ò)   ć 8D (ì)   Ę 90 (É)   ę 91 (æ)
//   Ł 9C (£)         ł 92 (Æ)   Ń A5 (Ñ)   ń A4 (ñ)   Ó A3 (ú)   ó A2 (ó)
//   Ś 98 (ÿ)         ś 9E (₧)   Ź A0 (á)   ź A6 (ª)   Ż A1 (í)   ż A7 (º)
constexpr CodePoints kMazovia = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x0105, 0x00E7, // 80: ą 86
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x0107, 0x00C4, 0x0104, // 88: ć 8D, Ą 8F
    0x0118, 0x0119, 0x0142, 0x00F4, 0x00F6, 0x0106, 0x00FB, 0x00F9, // 90: Ę 90, ę 91, ł 92, Ć 95
    0x015A, 0x00D6, 0x00DC, 0x00A2, 0x0141, 0x00A5, 0x015B, 0x0192, // 98: Ś 98, Ł 9C, ś 9E
    0x0179, 0x017B, 0x00F3, 0x00D3, 0x0144, 0x0143, 0x017A, 0x017C, // A0: Ź Ż ó Ó ń Ń ź ż
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0000, // F8
};

constexpr CodePoints kIso8859_2 = {
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 80
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 88
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 90
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 98
    0x0000, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, // A0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x0000, 0x017D, 0x017B, // A8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, // B0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// The Polish letters: Ą Ć Ę Ł Ń Ó Ś Ź Ż and their small forms, in the same order.
constexpr std::array<std::uint16_t, 9> kPolishCapitals
    = {0x0104, 0x0106, 0x0118, 0x0141, 0x0143, 0x00D3, 0x015A, 0x0179, 0x017B};
constexpr std::array<std::uint16_t, 9> kPolishSmalls
    = {0x0105, 0x0107, 0x0119, 0x0142, 0x0144, 0x00F3, 0x015B, 0x017A, 0x017C};

constexpr bool holdsEachPolishLetterOnce(const CodePoints& table)
{
    const auto once = [&](std::uint16_t letter) { return std::count(table.begin(), table.end(), letter) == 1; };
    return std::all_of(kPolishCapitals.begin(), kPolishCapitals.end(), once)
        && std::all_of(kPolishSmalls.begin(), kPolishSmalls.end(), once);
}
static_assert(holdsEachPolishLetterOnce(kWindows1250) && holdsEachPolishLetterOnce(kCp852)
                  && holdsEachPolishLetterOnce(kMazovia) && holdsEachPolishLetterOnce(kIso8859_2),
              "every page has each Polish letter at one byte");

enum class Case : std::uint8_t { None, Upper, Lower };

// A byte above 0x7F as it is written out: its UTF-8, or with `size` 0 "\xNN".
struct Glyph {
    std::array<char, 3> utf8{};
    std::uint8_t size = 0;
};

// What the decoder and the recogniser look up in a page, made from its table.
struct Page {
    std::array<Glyph, 128> glyphs{}; // of bytes 0x80..0xFF
    // Every byte's case: ASCII letters and the page's Polish letters have
    // one, every other byte none.
    std::array<Case, 256> cases{};
};

constexpr Glyph glyphOf(std::uint16_t codePoint)
{
    const auto byte = [](unsigned value) { return static_cast<char>(static_cast<unsigned char>(value)); };
    if (codePoint == 0)
        return {};
    if (codePoint < 0x800)
        return {{byte(0xC0 | codePoint >> 6), byte(0x80 | (codePoint & 0x3F)), 0}, 2};
    return {{byte(0xE0 | codePoint >> 12), byte(0x80 | (codePoint >> 6 & 0x3F)), byte(0x80 | (codePoint & 0x3F))},
            3};
}

constexpr Case asciiCase(unsigned char byte)
{
    if (byte >= 'A' && byte <= 'Z')
        return Case::Upper;
    if (byte >= 'a' && byte <= 'z')
        return Case::Lower;
    return Case::None;
}

constexpr Case polishCaseOf(std::uint16_t codePoint)
{
    if (std::find(kPolishCapitals.begin(), kPolishCapitals.end(), codePoint) != kPolishCapitals.end())
        return Case::Upper;
    if (std::find(kPolishSmalls.begin(), kPolishSmalls.end(), codePoint) != kPolishSmalls.end())
        return Case::Lower;
    return Case::None;
}

constexpr Page pageOf(const CodePoints& table)
{
    Page page;
    for (std::size_t i = 0; i < table.size(); ++i) {
        page.glyphs[i] = glyphOf(table[i]);
        page.cases[i] = asciiCase(static_cast<unsigned char>(i));
        page.cases[i + 0x80] = polishCaseOf(table[i]);
    }
    return page;
}

// In the order of CodePage; Bytes decodes nothing.
constexpr std::array<Page, kDecodedPages + 1> kPages
    = {pageOf(kWindows1250), pageOf(kCp852), pageOf(kMazovia), pageOf(kIso8859_2), pageOf(CodePoints{})};
static_assert(static_cast<std::size_t>(CodePage::Bytes) == kDecodedPages, "Bytes is the last page");

constexpr const Page& pageData(CodePage page) { return kPages[static_cast<std::size_t>(page)]; }

char* escaped(unsigned char byte, char* to)
{
    *to++ = '\\';
    *to++ = 'x';
    *to++ = kHexDigits[byte >> 4];
    *to++ = kHexDigits[byte & 0xF];
    return to;
}

// `bytes` one at a time, as writeDecoded() shows them.
char* decodedOneByOne(const Page& page, std::string_view bytes, char alsoEscaped, char* to)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && isVisible(byte) && c != alsoEscaped) {
            *to++ = c;
            continue;
        }
        const Glyph& glyph = page.glyphs[byte & 0x7F];
        if (byte >= 0x80 && glyph.size > 0 && c != alsoEscaped) {
            // Three bytes fit where the escape's four would.
            std::memcpy(to, glyph.utf8.data(), glyph.utf8.size());
            to += glyph.size;
            continue;
        }
        to = escaped(byte, to);
    }
    return to;
}

bool anyAbove7F(std::string_view bytes)
{
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        if ((word & kHigh) != 0)
            return true;
    }
    for (; at < bytes.size(); ++at)
        if (static_cast<unsigned char>(bytes[at]) >= 0x80)
            return true;
    return false;
}

// The case the name's ASCII letters are in: Lower if it has any small
// letter, Upper if it has capitals only, None if it has no ASCII letter.
Case nameCase(std::string_view name)
{
    Case found = Case::None;
    for (const char c : name) {
        const Case letter = asciiCase(static_cast<unsigned char>(c));
        if (letter == Case::Lower)
            return Case::Lower;
        if (letter == Case::Upper)
            found = Case::Upper;
    }
    return found;
}

// How a page scores a name. Each byte above 0x7F that the page reads as a
// Polish letter gives it 1 point, and 1 more when the letter has the case
// the name leads one to expect, as the page reads the two bytes before it:
//   after a small letter                        small
//   after two or more capitals                  capital
//   after a word's capital initial              the name's case (any)
//   at a word's start                           capital in a name of capitals, else any
// where the name's case is that of its ASCII letters (nameCase()). A wrong
// page reads a byte as a letter of the wrong case, or as no letter at all,
// far more often than the right one: "Pączek" in CP852 is a capital Ą in
// Windows-1250 and Ń in Mazovia, neither of which follows a small letter.
unsigned points(Case letter, Case previous, Case beforePrevious, Case ofName)
{
    if (letter == Case::None)
        return 0;
    Case expected = ofName == Case::Upper ? Case::Upper : Case::None; // None: either
    if (previous == Case::Lower)
        expected = Case::Lower;
    else if (previous == Case::Upper)
        expected = beforePrevious == Case::None ? ofName : Case::Upper;
    return expected == Case::None || expected == letter ? 2 : 1;
}

} // namespace

std::optional<CodePage> codePageNamed(std::string_view name)
{
    const auto sameLetters = [&](std::string_view known) {
        return std::equal(name.begin(), name.end(), known.begin(), known.end(), [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        });
    };
    for (const CodePageName& known : kCodePageNames)
        if (sameLetters(known.name))
            return known.page;
    return std::nullopt;
}

std::string_view optionName(CodePage page)
{
    for (const CodePageName& known : kCodePageNames)
        if (known.page == page)
            return known.name;
    return {};
}

std::string_view displayName(CodePage page)
{
    switch (page) {
    case CodePage::Windows1250: return "Windows-1250 (Windows)";
    case CodePage::Cp852: return "CP852 (DOS Latin 2)";
    case CodePage::Mazovia: return "Mazovia (DOS)";
    case CodePage::Iso8859_2: return "ISO-8859-2 (Latin 2)";
    case CodePage::Bytes: return "bajty bez dekodowania (\\xNN)";
    }
    return {};
}

char* writeDecoded(CodePage page, std::string_view bytes, char* to, char alsoEscaped)
{
    const Page& data = pageData(page);
    std::size_t done = 0;
    for (; done + 8 <= bytes.size(); done += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + done, 8);
        if (allVisible(word, alsoEscaped)) {
            std::memcpy(to, &word, 8);
            to += 8;
        } else {
            to = decodedOneByOne(data, bytes.substr(done, 8), alsoEscaped, to);
        }
    }
    return decodedOneByOne(data, bytes.substr(done), alsoEscaped, to);
}

void CodePageRecogniser::add(std::string_view name)
{
    if (!anyAbove7F(name))
        return;
    const Case ofName = nameCase(name);
    for (std::size_t at = 0; at < name.size(); ++at) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (byte < 0x80)
            continue;
        // Before the name's start stands what a space stands for: no letter.
        const auto previous = static_cast<unsigned char>(at >= 1 ? name[at - 1] : ' ');
        const auto beforePrevious = static_cast<unsigned char>(at >= 2 ? name[at - 2] : ' ');
        for (std::size_t page = 0; page < kDecodedPages; ++page) {
            const std::array<Case, 256>& cases = kPages[page].cases;
            scores_[page] += points(cases[byte], cases[previous], cases[beforePrevious], ofName);
        }
    }
}

// The page with the most points. Where no page scored, or the best score is
// shared, nothing told the pages apart: the first of the best in the order
// of CodePage is assumed, which is Windows-1250 whenever it is among them.
CodePageRecogniser::Result CodePageRecogniser::result() const
{
    const auto* const best = std::max_element(scores_.begin(), scores_.end());
    const bool alone = *best > 0 && std::count(scores_.begin(), scores_.end(), *best) == 1;
    return {static_cast<CodePage>(best - scores_.begin()), alone};
}

} // namespace report
