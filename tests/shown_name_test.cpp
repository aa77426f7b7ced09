// A file name is shown so that nothing in it can act on a terminal or on
// the order text is read in, and a report stays valid UTF-8, while the
// letters of a name stay readable.
#include "case_names.h"
#include "io_error.h"
#include "shown_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct Shown {
    const char* what;
    std::string name;
    std::string shown;
};

void PrintTo(const Shown& c, std::ostream* out) { *out << c.what; }

// The UTF-8 of a character from U+0080 to U+FFFF. The bidirectional controls are
// made from their numbers, so that no literal in this file holds one.
std::string utf8(char32_t code)
{
    if (code < 0x800)
        return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

class ShownFileName : public testing::TestWithParam<Shown> {};

TEST_P(ShownFileName, EscapesWhatCouldActAndKeepsLetters)
{
    EXPECT_EQ(shownFileName(GetParam().name), GetParam().shown);
}

// U+009B is a terminal's one-byte CSI and U+202E turns the text after it
// right to left: in UTF-8 each is two or three bytes, every one escaped.
INSTANTIATE_TEST_SUITE_P(
    Names, ShownFileName,
    testing::Values(
        Shown{"Polish letters and spaces", "Sklep Żabka/Ćwikła.000", "Sklep Żabka/Ćwikła.000"},
        Shown{"other scripts and emoji", "Ελλάδα/日本/\xF0\x9F\x8D\xBA.ctx", "Ελλάδα/日本/\xF0\x9F\x8D\xBA.ctx"},
        Shown{"escape and bell", "a\x1B]0;x\x07.000", "a\\x1B]0;x\\x07.000"},
        Shown{"tab line feed carriage return", "a\tb\nc\rd", "a\\x09b\\x0Ac\\x0Dd"},
        Shown{"zero byte", std::string("a\0b", 3), "a\\x00b"}, Shown{"delete", "a\x7F", "a\\x7F"},
        Shown{"C1 control sequence introducer",
              "a\xC2\x9B"
              "31mb",
              "a\\xC2\\x9B31mb"},
        Shown{"first and last C1 controls", "\xC2\x80\xC2\x9F", "\\xC2\\x80\\xC2\\x9F"},
        Shown{"no break space after C1 stays",
              "a\xC2\xA0"
              "b",
              "a\xC2\xA0"
              "b"},
        Shown{"right to left override", "fakt" + utf8(0x202E) + "txt.exe", "fakt\\xE2\\x80\\xAEtxt.exe"},
        Shown{"embeddings and pop", utf8(0x202A) + utf8(0x202B) + utf8(0x202C) + utf8(0x202D),
              "\\xE2\\x80\\xAA\\xE2\\x80\\xAB\\xE2\\x80\\xAC\\xE2\\x80\\xAD"},
        Shown{"isolates", utf8(0x2066) + utf8(0x2067) + utf8(0x2068) + utf8(0x2069),
              "\\xE2\\x81\\xA6\\xE2\\x81\\xA7\\xE2\\x81\\xA8\\xE2\\x81\\xA9"},
        Shown{"marks", utf8(0x200E) + utf8(0x200F) + utf8(0x061C), "\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xD8\\x9C"},
        Shown{"neighbours of the controls stay",
              utf8(0x061B) + utf8(0x061D) + utf8(0x200D) + utf8(0x2010) + utf8(0x202F) + utf8(0x2065)
                  + utf8(0x206A),
              "\xD8\x9B\xD8\x9D\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        Shown{"raw C1 byte",
              "a\x9B"
              "31m",
              "a\\x9B31m"},
        Shown{"Windows 1250 letter", "Pi\xB9tek.000", "Pi\\xB9tek.000"},
        Shown{"sequence cut short at the end", "a\xC5", "a\\xC5"},
        Shown{"sequence cut short before a letter",
              "\xE2\x80"
              "a",
              "\\xE2\\x80a"},
        Shown{"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        Shown{"overlong three bytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        Shown{"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        Shown{"last surrogate", "\xED\xBF\xBF", "\\xED\\xBF\\xBF"},
        Shown{"neighbours of the surrogates stay", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},
        Shown{"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        Shown{"lead byte F5", "\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
        Shown{"bad byte before a valid letter", "\xFF\xC5\x81", "\\xFF\xC5\x81"}),
    nameOf<Shown>);

// The backslash starts every escape: on POSIX, where a name may hold one,
// it is escaped too so that "\x1B" in a name is not taken for an escape. On
// Windows it separates folders and stays.
TEST(ShownFileNameBackslash, IsEscapedOnPosixOnly)
{
#ifdef _WIN32
    EXPECT_EQ(shownFileName("C:\\dane\\PLU.000"), "C:\\dane\\PLU.000");
#else
    EXPECT_EQ(shownFileName("a\\x1B\x1B"), "a\\x5Cx1B\\x1B");
#endif
}

// An error's message goes to standard error and to the windows' error
// boxes: the name in it is shown as in a report, the name itself is kept as
// given for whatever is done with the file next.
TEST(IoErrorMessage, ShowsTheNameEscaped)
{
    const std::string name = "raport\x1B]0;tytul\x07" + utf8(0x202E) + "\x9B.txt";
    const IoError error(EACCES, FileOperation::Create, name);
    EXPECT_EQ(
        std::string(error.what())
            .rfind("Błąd tworzenia pliku \"raport\\x1B]0;tytul\\x07\\xE2\\x80\\xAE\\x9B.txt\": odmowa dostępu", 0),
        0U)
        << error.what();
    EXPECT_EQ(error.fileName(), name);
}

// A reader that went away from a pipe (`| head`) is named in words, as the
// other common errors are, not by its number alone.
TEST(IoErrorMessage, NamesAClosedPipeInWords)
{
    const IoError error(EPIPE, FileOperation::Write, "/dev/stdout");
    EXPECT_EQ(std::string(error.what()),
              "Błąd zapisu pliku \"/dev/stdout\": odbiorca potoku przestał czytać (kod błędu "
                  + std::to_string(EPIPE) + ")");
}

// A message that quotes a name shown already keeps its escapes as they
// are, so that they are not escaped twice, and escapes what a message of
// the program's own never holds.
TEST(ShownMessage, KeepsTheBackslashAndEscapesControls)
{
    EXPECT_EQ(shownMessage("pliku \"a\\x5Cb\": \x1B" + utf8(0x2066) + "\xFF"),
              "pliku \"a\\x5Cb\": \\x1B\\xE2\\x81\\xA6\\xFF");
}

} // namespace
