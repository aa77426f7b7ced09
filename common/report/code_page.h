// The 8-bit code pages the registers' names are written in, and how the
// report shows such names: decoded into UTF-8, with the page recognised per
// file from the names themselves. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace report {

enum class CodePage : std::uint8_t {
    Windows1250,
    Cp852,     // DOS Latin 2
    Mazovia,   // DOS, CP437 with the Polish letters put in
    Iso8859_2, // Latin 2
    Bytes,     // not decoded: every byte outside printable ASCII as \xNN
};

// The pages a file's names may be recognised as: all but Bytes.
inline constexpr std::size_t kDecodedPages = 4;

struct CodePageName {
    std::string_view name; // as regconv --kodowanie= takes it
    CodePage page;
};

// Every name --kodowanie= takes; each page's own name comes first, then
// other spellings of it.
inline constexpr CodePageName kCodePageNames[] = {
    {"cp1250", CodePage::Windows1250},  {"windows-1250", CodePage::Windows1250},
    {"win1250", CodePage::Windows1250}, {"cp852", CodePage::Cp852},
    {"ibm852", CodePage::Cp852},        {"mazovia", CodePage::Mazovia},
    {"mazowia", CodePage::Mazovia},     {"iso-8859-2", CodePage::Iso8859_2},
    {"iso8859-2", CodePage::Iso8859_2}, {"latin2", CodePage::Iso8859_2},
    {"bajty", CodePage::Bytes},
};

// The page `name` stands for, ASCII letters in either case; none for a
// name that is no page's.
std::optional<CodePage> codePageNamed(std::string_view name);

// The page's own name, as --kodowanie= takes it ("cp852").
std::string_view optionName(CodePage page);

// The page as the report's first lines name it, in Polish.
std::string_view displayName(CodePage page);

// The most that writeDecoded() writes for one byte: "\xNN".
inline constexpr std::size_t kMostPerByte = 4;

// Writes `bytes` at `to` as the report shows them, and returns the end of
// what it wrote; `to` has room for bytes.size() * kMostPerByte. Printable
// ASCII is written as it is; a byte above 0x7F that is a printable
// character in `page` as its UTF-8; every other byte, the backslash and
// `alsoEscaped` as "\xNN". In the Bytes page that is every byte outside
// printable ASCII.
char* writeDecoded(CodePage page, std::string_view bytes, char* to, char alsoEscaped = '\\');

// Which page a file's names are written in, from the names as a conversion
// passes them one at a time. See code_page.cpp for how a page scores.
class CodePageRecogniser {
public:
    void add(std::string_view name);

    struct Result {
        CodePage page;
        bool recognised; // false: assumed, nothing in the names told the pages apart
    };
    Result result() const;

private:
    std::array<std::uint64_t, kDecodedPages> scores_{};
};

} // namespace report
