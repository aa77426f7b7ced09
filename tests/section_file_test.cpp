// The Dorin-K61 -> Dorin-K63 section file conversion: how the source is read,
// what each record becomes, the target's name and the file errors.
#include "case_names.h"
#include "files.h"
#include "finding_capture.h"
#include "io_error.h"
#include "memory_streams.h"
#include "section_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Each section of the target opens with a line that gives its fields as name=first column,width.
// Columns count from 1 and the separating comma is not part of the width: Numer=1,2 fills columns
// 1-2, column 3 is the comma, and Nazwa starts at 4. The last field here, LOI=76,9, ends at column
// 84, which is the width a full group record must have.
const std::string kGroupHeader = "[Grupy] Numer=1,2;Nazwa=4,16;VAT=21,1;Cena=23,9;RodzajSprz=33,2;Limit=36,1;"
                                 "LDW=38,13;LDI=52,9;LOW=62,13;LOI=76,9;\r\n";
// The number is 14 wide here although the source gives it 16 columns, and the name is 16 wide
// instead of 24, so later columns differ from the source's. LDI=63,9 ends the line at column 71.
const std::string kCodeHeader
    = "[Kody] Numer=1,14;Nazwa=16,16;Grupa=33,2;Cena=36,9;RodzajCeny=46,2;LDW=49,13;LDI=63,9;\r\n";
// No field moves in a deposit line. The last one, LDIz=52,9, ends it at column 60, so the target
// holds the first 60 characters of the source line.
const std::string kDepositHeader = "[Kaucje] Numer=1,2;Cena=4,9;LDWw=14,13;LDIw=28,9;LDWz=38,13;LDIz=52,9;\r\n";

// Converts a source held in memory and returns the target's bytes. Without a report sink the
// conversion is the plain one, which the report tests use as their yardstick. The summary is
// filled in when the caller passes a place for it.
std::string convert(const std::string& source, ctx::ConversionSummary* summary = nullptr)
{
    MemorySource in(source);
    StringSink out;
    const ctx::ConversionSummary result = ctx::convertSections(in, out);
    if (summary)
        *summary = result;
    return out.text();
}

std::string convertTrickled(const std::string& source)
{
    // With one byte for each read, a CR and its LF, or the characters of a tag, can never arrive
    // together, so the reader has to keep its state from one read to the next.
    MemorySource in(source, 1);
    StringSink out;
    ctx::convertSections(in, out);
    return out.text();
}

// ---------------------------------------------------------------------------
// Reading: characters, lines, fields and sections. Deposit lines are used
// where the record content does not matter: their first 60 characters reach
// the target unchanged but for the 61st.

struct ReadingCase {
    // Names the case in failure output; the two texts below are whole files, section lines and
    // line ends included.
    const char* what;
    std::string source;
    std::string target;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by its
// description. Without it a struct that has no output operator is shown as raw bytes.
void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.what; }

class SectionReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(SectionReading, GivesTheTarget)
{
    // The same expected text is checked for a source read in large pieces and for one that
    // trickles in, so a result that depends on buffering fails one of the two checks.
    EXPECT_EQ(convert(GetParam().source), GetParam().target);
    EXPECT_EQ(convertTrickled(GetParam().source), GetParam().target) << "read one byte at a time";
}

// A section is recognised by the first six characters of the first line: "[Kaucj" is enough,
// "[Kody" with five is not. Without a match the target stays empty, with no header either. A
// section that opens writes its header even if no record follows. Ctrl-Z ends the file wherever it
// stands, so "[Kau" before one is too short for a tag. It is written as octal \032 there because a
// hex escape would take the following "c" as another digit.
INSTANTIATE_TEST_SUITE_P(
    FirstLine, SectionReading,
    testing::Values(ReadingCase{"empty file", "", ""},
                    ReadingCase{"group section line alone", "[Grupy]", kGroupHeader},
                    ReadingCase{"code section line alone", "[Kody]\r\n", kCodeHeader},
                    ReadingCase{"deposit section line alone", "[Kaucje]\r\n", kDepositHeader},
                    ReadingCase{"blank line before the section line", "\r\n[Grupy]\r\n01,\r\n", ""},
                    ReadingCase{"title line first", "Baza towarow K61\r\n[Grupy]\r\n01,\r\n", ""},
                    ReadingCase{"tag in lower case", "[grupy]\r\n01,\r\n", ""},
                    ReadingCase{"tag after a space", " [Kody]\r\n01,\r\n", ""},
                    ReadingCase{"five characters of a tag", "[Kody\r\nab\r\n", ""},
                    ReadingCase{"six characters are the whole tag", "[Kaucj\r\nab\r\n", kDepositHeader + "ab\r\n"},
                    ReadingCase{"whatever follows the six characters", "[GrupyXYZ\r\n", kGroupHeader},
                    ReadingCase{"deposit tag with another ending", "[Kaucja]\nab", kDepositHeader + "ab\r\n"},
                    ReadingCase{"section line longer than 120 characters skipped whole",
                                "[Kaucje]" + std::string(300, 'x') + "\r\nab\r\n", kDepositHeader + "ab\r\n"},
                    ReadingCase{"Ctrl-Z first", "\x1a[Grupy]\r\n", ""},
                    ReadingCase{"Ctrl-Z inside the tag", "[Kau\032cje]\r\nab\r\n", ""},
                    ReadingCase{"Ctrl-Z after the section line", "[Kaucje]\x1a\r\nab\r\n", kDepositHeader}));

// CR, LF and CR LF each end one line, but LF CR ends two and so gives an empty record between.
// Ctrl-Z cuts the record where it stands and what came before is still written: "01,000" survives
// from "01,000^Z001.00,". After "ab", CR and Ctrl-Z no further record appears, since the CR had
// already ended the line. The s suffix on the NUL case keeps the bytes after the NUL, which a
// plain C string would lose.
INSTANTIATE_TEST_SUITE_P(
    LinesAndFields, SectionReading,
    testing::Values(
        ReadingCase{"LF", "[Kaucje]\nab\ncd\n", kDepositHeader + "ab\r\ncd\r\n"},
        ReadingCase{"CR", "[Kaucje]\rab\rcd\r", kDepositHeader + "ab\r\ncd\r\n"},
        ReadingCase{"CR LF", "[Kaucje]\r\nab\r\ncd\r\n", kDepositHeader + "ab\r\ncd\r\n"},
        ReadingCase{"mixed", "[Kaucje]\nab\r\ncd\r", kDepositHeader + "ab\r\ncd\r\n"},
        ReadingCase{"LF CR is two line ends", "[Kaucje]\r\nab\n\rcd\r\n", kDepositHeader + "ab\r\n\r\ncd\r\n"},
        ReadingCase{"CR CR is two line ends", "[Kaucje]\rab\r\rcd", kDepositHeader + "ab\r\n\r\ncd\r\n"},
        ReadingCase{"last line without a line end", "[Kaucje]\r\nab\r\ncd", kDepositHeader + "ab\r\ncd\r\n"},
        ReadingCase{"empty line is a record", "[Kaucje]\r\n\r\nab\r\n", kDepositHeader + "\r\nab\r\n"},
        ReadingCase{"short lines do not reach into the next", "[Kaucje]\r\n01,0\r\n02,1\r\n",
                    kDepositHeader + "01,0\r\n02,1\r\n"},
        ReadingCase{"surplus of a long line skipped", "[Kaucje]\r\n" + std::string(200, 'a') + "\r\nb\r\n",
                    kDepositHeader + std::string(60, 'a') + "\r\nb\r\n"},
        ReadingCase{"Ctrl-Z mid-field ends the file", "[Kaucje]\r\n01,000\032001.00,\r\n02,\r\n",
                    kDepositHeader + "01,000\r\n"},
        ReadingCase{"Ctrl-Z at a line start ends the file", "[Kaucje]\r\nab\r\n\032cd\r\n",
                    kDepositHeader + "ab\r\n"},
        // Long lines are searched for their end a block at a time; a Ctrl-Z
        // with no line end near it must stop that search too.
        ReadingCase{"Ctrl-Z inside the fields of a long line",
                    "[Kaucje]\r\n" + std::string(40, 'a') + "\x1a" + std::string(300, 'b') + "\r\ncd\r\n",
                    kDepositHeader + std::string(40, 'a') + "\r\n"},
        ReadingCase{"Ctrl-Z past the fields of a long line",
                    "[Kaucje]\r\n" + std::string(150, 'a') + "\x1a" + std::string(150, 'b') + "\r\ncd\r\n",
                    kDepositHeader + std::string(60, 'a') + "\r\n"},
        ReadingCase{"Ctrl-Z far into a very long line",
                    "[Kaucje]\r\n" + std::string(700, 'a') + "\x1a" + std::string(700, 'b') + "\r\ncd\r\n",
                    kDepositHeader + std::string(60, 'a') + "\r\n"},
        ReadingCase{"Ctrl-Z between CR and LF", "[Kaucje]\r\nab\r\x1a\ncd\r\n", kDepositHeader + "ab\r\n"},
        ReadingCase{"Ctrl-Z in the line prefix", "[Grupy]\r\n0\0321,Kawa\r\n", kGroupHeader + "0,,\r\n"},
        ReadingCase{"NUL and bytes 128 to 255 are characters", "[Kaucje]\r\n\0\x80\xff\x9c\r\n"s,
                    kDepositHeader + "\0\x80\xff\x9c\r\n"s}));

// Sections come in the order groups, codes, deposits, and those in front may be missing. Groups
// stop at a line starting "[Ko" or "[Ka", codes at "[Ka", deposits only at the end of the file.
// The stopping line must then match a later tag in six characters, or nothing more is converted:
// "[Koszyk]" loses the codes behind it. Section lines that do not stop a section become records,
// so a second "[Kody]" loses its first two characters like any code number and gives "ody],Wp,".
INSTANTIATE_TEST_SUITE_P(
    SectionOrder, SectionReading,
    testing::Values(
        ReadingCase{"all three, each ended by the next", "[Grupy]\r\n[Kody]\r\n[Kaucje]\r\n",
                    kGroupHeader + kCodeHeader + kDepositHeader},
        ReadingCase{"groups ended by deposits: codes missing", "[Grupy]\r\n[Kaucje]\r\nab\r\n",
                    kGroupHeader + kDepositHeader + "ab\r\n"},
        ReadingCase{"groups missing", "[Kody]\r\n[Kaucje]\r\n", kCodeHeader + kDepositHeader},
        ReadingCase{"group section ended by the file", "[Grupy]\r\n", kGroupHeader},
        ReadingCase{"groups end at any line beginning [Ko", "[Grupy]\r\n[Koszyk]\r\n[Kody]\r\nab\r\n",
                    kGroupHeader},
        ReadingCase{"groups end at any line beginning [Ka", "[Grupy]\r\n[Kasa]\r\n[Kaucje]\r\nab\r\n",
                    kGroupHeader},
        ReadingCase{"[Ka alone ends the codes, matching no tag", "[Kody]\r\n[Ka\r\n[Kaucje]\r\n", kCodeHeader},
        ReadingCase{"[K is a group record", "[Grupy]\r\n[K\r\n", kGroupHeader + "[K,,\r\n"},
        ReadingCase{"a line cut to [K by Ctrl-Z is a group record", "[Grupy]\r\n[K\032a\r\n",
                    kGroupHeader + "[K,,\r\n"},
        ReadingCase{"a second [Kody] line is a code record", "[Kody]\r\n[Kody]\r\n", kCodeHeader + "ody],Wp,\r\n"},
        ReadingCase{"[Grupy] after the codes is a code record", "[Kody]\r\n[Grupy]\r\n",
                    kCodeHeader + "rupy],Wp,\r\n"},
        ReadingCase{"deposits run to the end of the file, section lines included",
                    "[Kaucje]\r\n[Grupy]\r\n[Kody]\r\n[Kaucje]\r\n",
                    kDepositHeader + "[Grupy]\r\n[Kody]\r\n[Kaucje]\r\n"},
        ReadingCase{"groups after deposits are deposit records", "[Grupy]\r\n[Kaucje]\r\n[Grupy]\r\n",
                    kGroupHeader + kDepositHeader + "[Grupy]\r\n"}));

// Hands out its data in reads of the sizes given, then the rest in one.
class PieceSource final : public ByteSource {
public:
    // The data is held as a view, so the text it was made from has to outlive this source. The
    // pieces are upper limits for successive reads, and none may be 0, because a read of nothing
    // is what the end of the data looks like.
    PieceSource(std::string_view data, std::vector<std::size_t> pieces)
        : data_(data)
        , pieces_(std::move(pieces))
    {
    }
    std::size_t read(char* buffer, std::size_t size) override
    {
        std::size_t count = std::min(size, data_.size());
        // A piece is used up by its read even if the caller's buffer was smaller; the rest of it
        // is not saved for the next read. Once the pieces run out, the buffer and the remaining
        // data alone set the count.
        if (next_ < pieces_.size())
            count = std::min(count, pieces_[next_++]);
        std::memcpy(buffer, data_.data(), count);
        // Moves past the bytes handed out. When the view is empty the count becomes 0, and so do
        // those of later reads.
        data_.remove_prefix(count);
        return count;
    }

private:
    std::string_view data_;
    std::vector<std::size_t> pieces_;
    std::size_t next_ = 0;
};

// Wherever two reads end, in a line end or beside it, and also where one
// byte of the source is all that is left in the reader's buffer when it
// reads on, the lines come out whole: the last one is "c".
TEST(SectionReadingInPieces, LinesDoNotDependOnWhereReadsEnd)
{
    // These 15 bytes hold a section line, one record ended by CR LF and a last record without a
    // line end, so a split can fall inside a CR LF, beside it, or just before the final "c".
    const std::string source = "[Kaucje]\r\nab\r\nc";
    const std::string expected = kDepositHeader + "ab\r\nc\r\n";
    for (std::size_t first = 1; first < source.size(); ++first) {
        // Both sizes start at 1 and together never pass the 15 bytes, which makes 105 pairs. Where
        // their sum is 15 the third read finds nothing left.
        for (std::size_t second = 1; first + second <= source.size(); ++second) {
            // The loops compare the same text throughout, so a failure could not be told apart
            // without the two sizes in its message.
            SCOPED_TRACE("reads of " + std::to_string(first) + ", " + std::to_string(second) + " and the rest");
            PieceSource in(source, {first, second});
            StringSink out;
            ctx::convertSections(in, out);
            EXPECT_EQ(out.text(), expected);
        }
    }
}

// ---------------------------------------------------------------------------
// Records: what each field becomes.

// A group line with full fields: every field a different letter, so a
// field that slips shows.
const std::string kGroupFull = "aa," + std::string(24, 'b') + ",c," + std::string(9, 'd') + ",ee,f3,"
    + std::string(13, 'g') + "," + std::string(9, 'h') + "," + std::string(13, 'i') + "," + std::string(10, 'j')
    + "kk,ll,m";
// What is left of the record above: 16 of the 24 b's, "4" from the limit "f3" and 9 of the 10 j's.
// The fields behind them, k, l and m, are gone. Cutting it at 35 characters ends it just before
// the limit.
const std::string kGroupFullTarget = "aa," + std::string(16, 'b') + ",c," + std::string(9, 'd') + ",ee,4,"
    + std::string(13, 'g') + "," + std::string(9, 'h') + "," + std::string(13, 'i') + "," + std::string(9, 'j');

// The 16-digit number comes in two parts because the conversion treats its start apart: digits 1
// and 2 are dropped and the third is kept. The name fills columns 18-41, the price type starts at
// 56, and the last field carried over starts at 73. The s suffix makes a std::string, without
// which two literals could not be joined with +.
const std::string kCodeFull = "123" + "4567890123456,"s + std::string(24, 'n') + ",gg," + std::string(9, 'c')
    + ",St," + std::string(13, 'w') + "," + std::string(10, 'i') + "xx,y,z," + std::string(10, 'q')
    + std::string(14, 'r') + std::string(9, 's');
// The number begins at its third digit, the name keeps 16 characters, "St," has become "Pr," and 9
// of the 10 i's remain. The first 45 characters end just before the price type.
const std::string kCodeFullTarget = "34567890123456," + std::string(16, 'n') + ",gg," + std::string(9, 'c')
    + ",Pr," + std::string(13, 'w') + "," + std::string(9, 'i');

// Ten fields of 109 characters together. The f's stand in columns 52-61, so the tenth of them is
// the 61st character and the first that the target drops.
const std::string kDepositFull = "aa," + std::string(9, 'b') + "," + std::string(13, 'c') + ","
    + std::string(9, 'd') + "," + std::string(13, 'e') + "," + std::string(10, 'f') + std::string(14, 'g')
    + std::string(10, 'h') + std::string(14, 'i') + std::string(10, 'j');
const std::string kDepositFullTarget = "aa," + std::string(9, 'b') + "," + std::string(13, 'c') + ","
    + std::string(9, 'd') + "," + std::string(13, 'e') + "," + std::string(9, 'f');

// The widths are worked out from the header lines: last column plus width less one, for example 76
// + 9 - 1 = 84 for groups. A record that is a character too long or too short would put its line
// at odds with the header above it.
TEST(SectionRecords, FullRecordsGiveLinesOfTheLayoutsWidths)
{
    struct Case {
        std::string sectionLine;
        const std::string& record;
        std::size_t width;
    };
    // The cases hold references to the record constants, which live as long as the program, so
    // nothing dangles while the loop runs.
    for (const Case& c :
         {Case{"[Grupy]", kGroupFull, 84}, Case{"[Kody]", kCodeFull, 71}, Case{"[Kaucje]", kDepositFull, 60}}) {
        SCOPED_TRACE(c.sectionLine);
        const std::string target = convert(c.sectionLine + "\r\n" + c.record + "\r\n");
        // The header is the first line of the target; the record starts right after its CR LF.
        const std::size_t lineStart = target.find("\r\n") + 2;
        // The 2 stands for the CR LF that ends the record line.
        EXPECT_EQ(target.size() - lineStart, c.width + 2);
    }
}

// One record put behind its section line. Unlike a reading case, it is compared without the
// header, so only the record's own line has to be spelled out.
struct RecordCase {
    const char* what;
    std::string sectionLine;
    std::string record;
    std::string line; // the target line, without CR LF
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.what; }

class SectionRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(SectionRecord, BecomesItsTargetLine)
{
    const std::string target = convert(GetParam().sectionLine + "\r\n" + GetParam().record + "\r\n");
    // Everything after the header is compared, so a second line written by mistake would fail the
    // case as well.
    const std::size_t headerEnd = target.find("\r\n") + 2;
    EXPECT_EQ(target.substr(headerEnd), GetParam().line + "\r\n");
}

// The target's commas after the name and the limit are written even where the source line ends
// early, which is why an empty line gives ",," and "01,Kawa" gives "01,Kawa,,". The other commas
// come from the source. A record of 45 characters still has the limit's second character and gives
// "4,"; one of 44 has lost it and gives the comma alone. At 89 characters five of the last field's
// are there, and the target ends at 75 + 5 = 80.
INSTANTIATE_TEST_SUITE_P(
    Groups, SectionRecord,
    testing::Values(RecordCase{"full fields", "[Grupy]", kGroupFull, kGroupFullTarget},
                    RecordCase{"surplus ignored", "[Grupy]", kGroupFull + "SURPLUS", kGroupFullTarget},
                    RecordCase{"name of 24 keeps 16", "[Grupy]", "01,Napoje gazowane i soki  ,A,",
                               "01,Napoje gazowane ,A,,"},
                    RecordCase{"short name kept whole", "[Grupy]", "01,Kawa", "01,Kawa,,"},
                    RecordCase{"ends inside the limit field", "[Grupy]", kGroupFull.substr(0, 45),
                               kGroupFullTarget.substr(0, 35) + "4,"},
                    RecordCase{"limit field of one character", "[Grupy]", kGroupFull.substr(0, 44),
                               kGroupFullTarget.substr(0, 35) + ","},
                    RecordCase{"ends inside the last carried field", "[Grupy]", kGroupFull.substr(0, 89),
                               kGroupFullTarget.substr(0, 80)},
                    RecordCase{"empty line", "[Grupy]", "", ",,"}));

// The first two characters are dropped whatever the length: "1234" gives "34" and "12" gives
// nothing. The comma after the name and a price type are always written, so even an empty line
// becomes ",Wp,". With 25 characters the name has 25 - 17 = 8 letters. With 77 the last field has
// five, and the target ends at 62 + 5 = 67.
INSTANTIATE_TEST_SUITE_P(
    Codes, SectionRecord,
    testing::Values(RecordCase{"full fields", "[Kody]", kCodeFull, kCodeFullTarget},
                    RecordCase{"surplus ignored", "[Kody]", kCodeFull + "SURPLUS", kCodeFullTarget},
                    RecordCase{"sixteen digits and a comma keep the last fourteen and the comma", "[Kody]",
                               "1234567890123456,", "34567890123456,,Wp,"},
                    RecordCase{"number cut short", "[Kody]", "1234", "34,Wp,"},
                    RecordCase{"prefix alone", "[Kody]", "123", "3,Wp,"},
                    RecordCase{"prefix of two", "[Kody]", "12", ",Wp,"},
                    RecordCase{"ends inside the name", "[Kody]", kCodeFull.substr(0, 25),
                               "34567890123456," + std::string(8, 'n') + ",Wp,"},
                    RecordCase{"ends inside the last carried field", "[Kody]", kCodeFull.substr(0, 77),
                               kCodeFullTarget.substr(0, 67)},
                    RecordCase{"empty line", "[Kody]", "", ",Wp,"}));

// A deposit line gets no commas added, so an empty one stays empty and a line of 55 characters
// comes out as those same 55.
INSTANTIATE_TEST_SUITE_P(Deposits, SectionRecord,
                         testing::Values(RecordCase{"full fields", "[Kaucje]", kDepositFull, kDepositFullTarget},
                                         RecordCase{"surplus ignored", "[Kaucje]", kDepositFull + "SURPLUS",
                                                    kDepositFullTarget},
                                         RecordCase{"ends inside the last carried field", "[Kaucje]",
                                                    kDepositFull.substr(0, 55), kDepositFullTarget.substr(0, 55)},
                                         RecordCase{"empty line", "[Kaucje]", "", ""}));

// The limit character: field 6 of a group line, read up to the end of its line.
struct LimitCase {
    // The source field includes its comma where it has one. The expected text leaves the comma out
    // because the target has it in every case, even when no limit character was written.
    const char* what;
    std::string field;
    std::string written; // before the comma
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

class GroupLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(GroupLimit, IsRaisedBelowEight)
{
    // The first 43 characters reach to the comma before the limit, so the field under test starts
    // at column 44 and the line ends with it.
    const std::string record = kGroupFull.substr(0, 43) + GetParam().field;
    const std::string target = convert("[Grupy]\r\n" + record + "\r\n");
    EXPECT_EQ(target, kGroupHeader + kGroupFullTarget.substr(0, 35) + GetParam().written + ",\r\n");
}

// The field's second character is raised by one if its code is below that of "8": "7" becomes "8",
// a space (32) becomes "!" (33). Bytes 128 and 255 stay, which needs an unsigned comparison; as
// signed chars they would be negative and count as below. Codes 9, 12 and 25 are exceptions, since
// one more would give LF, CR or Ctrl-Z, and the target could no longer be read line by line. The
// NUL case needs its s suffix, or the field would end before the NUL.
INSTANTIATE_TEST_SUITE_P(
    Characters, GroupLimit,
    testing::Values(LimitCase{"0 -> 1", " 0,", "1"}, LimitCase{"3 -> 4", " 3,", "4"},
                    LimitCase{"7 -> 8", "07,", "8"}, LimitCase{"8 stays", " 8,", "8"},
                    LimitCase{"9 stays", " 9,", "9"}, LimitCase{"slash -> 0", " /,", "0"},
                    LimitCase{"space -> !", "   ", "!"}, LimitCase{"letter stays", " A,", "A"},
                    LimitCase{"byte 128 stays", " \x80,", "\x80"}, LimitCase{"byte 255 stays", " \xff,", "\xff"},
                    LimitCase{"NUL -> 1", " \0,"s, "\x01"}, LimitCase{"8 (backspace) -> tab", " \x08,", "\t"},
                    LimitCase{"11 -> form feed", " \x0b,", "\x0c"}, LimitCase{"24 -> 25", " \x18,", "\x19"},
                    LimitCase{"27 -> 28", " \x1b,", "\x1c"},
                    LimitCase{"tab kept: a line feed would split the line", " \t,", "\t"},
                    LimitCase{"form feed kept: a carriage return would end the line", " \x0c,", "\x0c"},
                    LimitCase{"25 kept: Ctrl-Z would end the file", " \x19,", "\x19"},
                    LimitCase{"second character only", "72,", "3"},
                    LimitCase{"two characters are enough", " 5", "6"},
                    LimitCase{"one character gives none", "5", ""}, LimitCase{"empty field gives none", "", ""}));

// The price type: field 6 of a code line, read up to the end of its line.
struct PriceTypeCase {
    // The three characters of the price type with its comma, or fewer where the line ends inside
    // the field.
    std::string field;
    std::string written;
};

// The fields differ in case, spaces and a trailing comma, so the quotes are needed to tell " St"
// from "St" in the output.
void PrintTo(const PriceTypeCase& c, std::ostream* os) { *os << '"' << c.field << '"'; }

class CodePriceType : public testing::TestWithParam<PriceTypeCase> {};

TEST_P(CodePriceType, IsTranslated)
{
    // Columns 1-55 reach to the comma before the price type. The target's matching part is 45
    // characters: 2 fewer for the number and 8 fewer for the name.
    const std::string record = kCodeFull.substr(0, 55) + GetParam().field;
    const std::string target = convert("[Kody]\r\n" + record + "\r\n");
    EXPECT_EQ(target, kCodeHeader + kCodeFullTarget.substr(0, 45) + GetParam().written + "\r\n");
}

// The comparison covers all three characters, comma included, and minds case. "St," gives "Pr,",
// while "St" at the end of a line, "St;" and "ST," are unknown and give "Wp,". An empty field gets
// "Wp," too, so a price type is never missing from the target.
INSTANTIATE_TEST_SUITE_P(Codes, CodePriceType,
                         testing::Values(PriceTypeCase{"Ot,", "Wp,"}, PriceTypeCase{"St,", "Pr,"},
                                         PriceTypeCase{"Do,", "Wp,"}, PriceTypeCase{"Za,", "Pr,"},
                                         // anything else gets "Wp,"
                                         PriceTypeCase{"ot,", "Wp,"}, PriceTypeCase{"ST,", "Wp,"},
                                         PriceTypeCase{"za,", "Wp,"}, PriceTypeCase{"St;", "Wp,"},
                                         PriceTypeCase{" St", "Wp,"}, PriceTypeCase{"Xy,", "Wp,"},
                                         PriceTypeCase{"St", "Wp,"}, PriceTypeCase{"", "Wp,"}));

// Guards against a field left over in a buffer that is reused from line to line. In both sections
// the second record would show the first one's value if that happened.
TEST(SectionRecords, NothingIsCarriedOverFromAnEarlierRecord)
{
    // The first record ends with the limit " 3," and gives "4,". The second has 44 characters, one
    // short of a limit character, so its place must be empty and not hold the earlier "4".
    const std::string groups
        = "[Grupy]\r\n" + kGroupFull.substr(0, 43) + " 3,\r\n" + kGroupFull.substr(0, 44) + "\r\n";
    EXPECT_EQ(convert(groups),
              kGroupHeader + kGroupFullTarget.substr(0, 35) + "4,\r\n" + kGroupFullTarget.substr(0, 35) + ",\r\n");

    // "Za," is translated to "Pr,". The unknown "za," behind it must fall back to "Wp," and not
    // repeat the last translation.
    const std::string codes
        = "[Kody]\r\n" + kCodeFull.substr(0, 55) + "Za,\r\n" + kCodeFull.substr(0, 55) + "za,\r\n";
    EXPECT_EQ(convert(codes),
              kCodeHeader + kCodeFullTarget.substr(0, 45) + "Pr,\r\n" + kCodeFullTarget.substr(0, 45) + "Wp,\r\n");
}

TEST(SectionRecords, SummaryCountsRecordLinesPerSection)
{
    ctx::ConversionSummary summary;
    // The last deposit has no line end and still counts, which makes three. Section lines are not
    // counted.
    convert("[Grupy]\r\n1\r\n2\r\n[Kody]\r\n1\r\n[Kaucje]\r\n1\r\n2\r\n3", &summary);
    EXPECT_EQ(summary.groups, 2u);
    EXPECT_EQ(summary.codes, 1u);
    EXPECT_EQ(summary.deposits, 3u);
}

// A source that makes deposit lines as they are read and notes how much it
// has handed out.
class DepositGenerator final : public ByteSource {
public:
    // Takes the number of deposit lines to make; the section line comes on top of them. Nothing is
    // stored beyond the line being handed out, so a large source costs no memory.
    explicit DepositGenerator(std::uint64_t lines)
        : remaining_(lines)
    {
    }

    std::size_t read(char* buffer, std::size_t size) override
    {
        std::size_t count = 0;
        // Fills the whole buffer while there is data, going on in the middle of a line where the
        // last read stopped. It returns 0 once the pending text is empty and no lines remain.
        while (count < size && (!pending_.empty() || remaining_ > 0)) {
            if (pending_.empty()) {
                pending_ = kLine;
                --remaining_;
            }
            const std::size_t n = std::min(size - count, pending_.size());
            std::memcpy(buffer + count, pending_.data(), n);
            pending_.remove_prefix(n);
            count += n;
        }
        // Counts bytes handed out and not bytes converted, so that the sink can tell how far ahead
        // the reading is when it gets its first data.
        delivered += count;
        return count;
    }

    // 109 characters of fields and a CR LF, 111 bytes in all. The target keeps 60 of them and adds
    // its own CR LF, so each line comes out as 62 bytes.
    static constexpr std::string_view kLine = "01,000000.50,2000000000011,000000011,2000000000028,000000028,"
                                              "0000000000000,000000000,0000000000000,000000000,\r\n";
    std::uint64_t delivered = 0;

private:
    // Starting with the section line puts it in front of the generated lines without a special
    // case in read().
    std::string_view pending_ = "[Kaucje]\r\n";
    std::uint64_t remaining_;
};

class WatchingSink final : public ByteSink {
public:
    // Keeps a reference to the generator, which therefore has to be declared before this sink and
    // outlive it.
    explicit WatchingSink(const DepositGenerator& source)
        : source_(source)
    {
    }
    void write(const char*, std::size_t size) override
    {
        // The total is still 0 at the first write, so the generator's position is noted once and
        // later writes leave it alone.
        if (written == 0)
            sourceReadAtFirstWrite = source_.delivered;
        written += size;
    }
    std::uint64_t written = 0;
    std::uint64_t sourceReadAtFirstWrite = 0;

private:
    const DepositGenerator& source_;
};

TEST(SectionRecords, TargetIsWrittenWhileTheSourceIsStillBeingRead)
{
    // Makes a source of 10 + 100000 * 111 = 11,100,010 bytes, large enough that a buffer of
    // ordinary size is a small part of it.
    constexpr std::uint64_t kLines = 100000;
    DepositGenerator source(kLines);
    WatchingSink target(source);
    const ctx::ConversionSummary summary = ctx::convertSections(source, target);
    EXPECT_EQ(summary.deposits, kLines);
    // The header, then 62 bytes for each line: 60 characters and CR LF. The sink throws the bytes
    // away, so the length is what can be checked here.
    EXPECT_EQ(target.written, kDepositHeader.size() + kLines * 62);
    // The first write has to come before a tenth of the source, about 1.1 million bytes, was read.
    // A conversion that gathered its whole target first would show the full length here.
    EXPECT_LT(target.sourceReadAtFirstWrite, source.delivered / 10);
}

// ---------------------------------------------------------------------------
// The report: what the target does not carry over one to one.

using report::Kind;
constexpr std::uint64_t kNowhere = report::kNowhere;

// Full-width record lines as a shop's file holds them, with the fields the
// report looks at given.
std::string groupLine(const std::string& number, const std::string& name, const std::string& limit = " 3,",
                      const std::string& loi = "000000024,", const std::string& dropped = "00,00,0")
{
    // Pads the name to its 24 columns, and would cut a longer one. The other arguments go in as
    // they are and must have the full width, 2 for the number, 3 for the limit and 10 for loi, or
    // the columns behind them shift. A line with the defaults has one thing to count, its limit "
    // 3," raised to "4,"; the dropped fields are zeros and are not reported.
    std::string padded = name;
    padded.resize(24, ' ');
    return number + "," + padded + ",A,000012.50,01," + limit + "2000000000017,000000017,2000000000024," + loi
        + dropped;
}

std::string codeLine(const std::string& number, const std::string& name, const std::string& priceType = "St,",
                     const std::string& ldi = "000000001,",
                     const std::string& dropped = "00,0,0,000000.00,0000000000000,000000000")
{
    // The name is padded as in a group line; the number must bring its 16 characters, the price
    // type 3 and ldi 10. The default "St," is a translated price type, so a case that uses it has
    // to expect one such count per line. The default dropped fields hold zeros and raise no
    // finding.
    std::string padded = name;
    padded.resize(24, ' ');
    return number + "," + padded + ",01,000001.99," + priceType + "5901234123457," + ldi + dropped;
}

std::string depositLine(const std::string& number)
{
    // Fills the layout's 109 characters for a number of two. A deposit has no name, and its
    // dropped fields here are zeros, so a test has to put something into them to see a finding.
    return number
        + ",000000.50,2000000000011,000000011,2000000000028,000000028,0000000000000,000000000,"
          "0000000000000,000000000,";
}

std::string lines(const std::vector<std::string>& all)
{
    // Every line gets a CR LF, the last one too. Cases that need a file without a final line end,
    // or bytes behind it, append to the result.
    std::string text;
    for (const std::string& line : all)
        text += line + "\r\n";
    return text;
}

RecordSeen line(std::uint64_t number, const std::string& recordNumber = "", const std::string& name = "")
{
    return {kNowhere, number, recordNumber, name};
}

// The characters of a record line that its target line takes: up to the
// last one of the last field carried, of which a group and a deposit keep 9
// of 10 characters.
constexpr std::size_t kGroupTaken = 93;
// The last field carried starts at column 73 and nine of its characters are taken: 72 + 9 = 81.
constexpr std::size_t kCodeTaken = 81;
// The sixty characters that are copied unchanged. A line of 59 is already reported as short.
constexpr std::size_t kDepositTaken = 60;
// A deposit line's layout; what follows it is surplus.
constexpr std::size_t kDepositLayout = 109;
// Past this many characters a line is read in further pieces.
constexpr std::size_t kLineWindow = 256;

// The most of a line that a finding quotes.
constexpr std::size_t kShownLength = 60;
// What a line holds past its layout, as a finding names it: whole, or where
// it is longer than a quote, its start.
const std::string kSurplus = "dane za ostatnim polem";
// Used in place of the name above when the surplus is longer than a quote, so that a reader of the
// report knows the text goes on. At exactly 60 characters the plain name still applies.
const std::string kSurplusStart = "dane za ostatnim polem (początek)";

// "abc...zabc...": data in which a shift or a cut by one character shows.
std::string letters(std::size_t count)
{
    std::string text(count, ' ');
    // The letters repeat after 26, so a shift by one character is seen at once, while a shift by a
    // multiple of 26 would not be.
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// A finding about the fields of a record: each by its name, first column
// and width, with what the line holds of it; and what the target holds.
FindingSeen ofFields(Kind kind, const RecordSeen& at, const std::vector<FieldSeen>& fields,
                     const std::string& target = "")
{
    // The finding's own source text stays empty, because each field brings the text it quotes. The
    // target is given for findings that show what became of the field, such as "000000024" for a
    // field cut from ten characters to nine.
    return {kind, at, "", target, kNowhere, {}, fields};
}

// A line read as a record that it is not: its place alone, and what it held.
FindingSeen notARecord(Kind kind, std::uint64_t lineNumber, const std::string& source = "")
{
    // Number and name are left empty on purpose: the first columns of a section line are no record
    // number, and the report must not present them as one.
    return {kind, line(lineNumber), source};
}

// Lines `first` to `last` skipped, quoting the first; a run where they are
// more than one.
FindingSeen skipped(std::uint64_t first, std::uint64_t last, const std::string& quote)
{
    return {Kind::SkippedLines, line(first), quote, "",
            last - first + 1,   {},          {},    last > first ? line(last) : RecordSeen{}};
}

// A deposit line padded with spaces, the one character `data` in column
// `column` (from 1), then spaces again up to column `length`.
std::string depositWithDataAt(const std::string& number, std::size_t column, char data, std::size_t length)
{
    // The resize pads the line to its length before the character goes in, so the column must not
    // lie beyond that length. A length below 109 would cut the layout itself. With column and
    // length both 257, the character is the first one past the 256 that are read at once.
    std::string text = depositLine(number);
    text.resize(length, ' ');
    text[column - 1] = data;
    return text;
}

// Takes a source file, the findings expected from it in order, and the counts of those kinds that
// are counted without a finding of their own.
class SectionReport : public testing::TestWithParam<ReportCase> {};

// Each finding with its kind, place and values, in order; every kind counted
// as often as it was found, the by-rule kinds as the case says; and the
// target the same as without the report.
TEST_P(SectionReport, FindsWhatTheTargetDoesNotCarryOver)
{
    MemorySource in(GetParam().source);
    StringSink out;
    CapturingSink sink;
    // The sink is told of the file before the conversion and of its end after it; the results are
    // compared once both calls have been made.
    sink.beginFile("sklep.ctx");
    ctx::convertSections(in, out, &sink);
    sink.endFile();

    // Compares whole lists, so an extra finding, a missing one or a different order fails the
    // case.
    EXPECT_EQ(sink.findings, GetParam().findings);
    EXPECT_EQ(sink.counts, expectedCounts(GetParam()));
    // The second conversion runs without a sink. Asking for a report must not change a byte of the
    // target.
    EXPECT_EQ(out.text(), convert(GetParam().source));
}

// Sixteen digits that start with zeros. Dropping the first two loses nothing, so it is counted as
// CodeNumberZeros instead of being reported as a cut. The target's number is "00000000000017".
const std::string kCode17 = "0000000000000017";
// More than the reader holds at once.
constexpr std::size_t kMebibyte = std::size_t{1} << 20;

// The last list of a case holds counts: changes made by rule, such as a limit raised from 3 to 4,
// give no finding. Blank columns 1-2 of a code number count like zeros. Dropped fields are listed
// with column and width, so "00,01,1" reports the second at 98 and the third at 101 and passes
// over "00,". Skipped lines split into blocks at lines that look like section lines, and blank
// lines at a block's edges are left out. Data after Ctrl-Z is measured in bytes from just behind
// the first one: "02,stare" and CR LF are 10.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SectionReport,
    testing::Values(
        ReportCase{"nothing lost, Ctrl-Z at the end and a comma past a deposit",
                   lines({"[Grupy]", groupLine("01", "Kawa"), "[Kody]", codeLine(kCode17, "Kawa mielona"),
                          codeLine("  12345678901234", "Herbata"), "[Kaucje]", depositLine("01") + ","})
                       + "\x1a\x1a",
                   {},
                   {{Kind::LimitRaised, 1}, {Kind::PriceTypeTranslated, 2}, {Kind::CodeNumberZeros, 2}}},
        ReportCase{
            "names cut to 16 characters",
            lines({"[Grupy]", groupLine("01", "Napoje gazowane i soki"), "[Kody]",
                   codeLine(kCode17, "Woda mineralna gaz. 1,5l"), codeLine(kCode17, "Woda mineralna g")}),
            {{Kind::NameCut, line(2, "01", "Napoje gazowane i soki"), "Napoje gazowane i soki", "Napoje gazowane"},
             {Kind::NameCut, line(4, kCode17, "Woda mineralna gaz. 1,5l"), "Woda mineralna gaz. 1,5l",
              "Woda mineralna g"},
             {Kind::CodeNumberCollision,
              line(4, kCode17, "Woda mineralna gaz. 1,5l"),
              "00000000000017",
              "",
              2,
              {line(5, kCode17, "Woda mineralna g")}},
             {Kind::CodeNameCollision,
              line(4, kCode17, "Woda mineralna gaz. 1,5l"),
              "Woda mineralna g",
              "",
              2,
              {line(5, kCode17, "Woda mineralna g")}}},
            {{Kind::LimitRaised, 1}, {Kind::PriceTypeTranslated, 2}, {Kind::CodeNumberZeros, 2}}},
        ReportCase{
            "code numbers whose columns 1-2 are no zeros",
            lines({"[Kody]", codeLine("1234567890123456", "Piwo"), codeLine("0100000000000017", "Sok")}),
            {{Kind::CodeNumberCut, line(2, "1234567890123456", "Piwo"), "1234567890123456", "34567890123456"},
             {Kind::CodeNumberCut, line(3, "0100000000000017", "Sok"), "0100000000000017", "00000000000017"}},
            {{Kind::PriceTypeTranslated, 2}}},
        ReportCase{"price types other than the four",
                   lines({"[Kody]", codeLine(kCode17, "Sok", "ot,"), codeLine("0000000000000018", "Woda", "Xy,")}),
                   {{Kind::PriceTypeUnknown, line(2, kCode17, "Sok"), "ot,", "Wp,"},
                    {Kind::PriceTypeUnknown, line(3, "0000000000000018", "Woda"), "Xy,", "Wp,"}},
                   {{Kind::CodeNumberZeros, 2}}},
        ReportCase{"limits other than a digit 0-7",
                   lines({"[Grupy]", groupLine("01", "A", " 9,"), groupLine("02", "B", "  ,"),
                          groupLine("03", "C", "12,"), groupLine("04", "D", " /,")}),
                   {{Kind::LimitNotDigit, line(2, "01", "A"), " 9,", "9,"},
                    {Kind::LimitNotDigit, line(3, "02", "B"), "  ,", "!,"},
                    {Kind::LimitNotDigit, line(4, "03", "C"), "12,", "3,"},
                    {Kind::LimitNotDigit, line(5, "04", "D"), " /,", "0,"}},
                   {}},
        ReportCase{
            "fields cut to 9 characters that held 10",
            lines({"[Grupy]", groupLine("01", "Kawa", " 3,", "0000000245"), "[Kody]",
                   codeLine(kCode17, "Sok", "St,", "0000000012")}),
            {ofFields(Kind::FieldCut, line(2, "01", "Kawa"), {{"LOI", 85, 10, "0000000245"}}, "000000024"),
             ofFields(Kind::FieldCut, line(4, kCode17, "Sok"), {{"LDI", 73, 10, "0000000012"}}, "000000001")},
            {{Kind::LimitRaised, 1}, {Kind::PriceTypeTranslated, 1}, {Kind::CodeNumberZeros, 1}}},
        // Each field by itself, its separator quoted with it; the fields that
        // hold nothing but zeros, spaces, full stops and commas left out.
        ReportCase{
            "dropped fields and surplus that hold data",
            lines({"[Grupy]", groupLine("01", "Kawa", " 3,", "000000024,", "00,01,1"), "[Kody]",
                   codeLine(kCode17, "Piwo", "Za,", "000000003,", "01,0,1,000000.50,0000000000001,000000001"),
                   codeLine("0000000000000018", "Sok") + "  0,,xyz", "[Kaucje]",
                   depositLine("01").substr(0, 61) + "0000000000002" + depositLine("01").substr(74)}),
            {ofFields(Kind::DroppedFieldData, line(2, "01", "Kawa"),
                      {{"pole 12", 98, 3, "01,"}, {"pole 13", 101, 1, "1"}}),
             ofFields(Kind::DroppedFieldData, line(4, kCode17, "Piwo"),
                      {{"łącze kaucji, pole 9", 83, 3, "01,"},
                       {"pole 11", 88, 2, "1,"},
                       {"pole 12", 90, 10, "000000.50,"},
                       {"pole 13", 100, 14, "0000000000001,"},
                       {"pole 14", 114, 9, "000000001"}}),
             ofFields(Kind::DroppedFieldData, line(5, "0000000000000018", "Sok"),
                      {{kSurplus, 123, 8, "  0,,xyz"}}),
             ofFields(Kind::DroppedFieldData, line(7, "01"), {{"pole 7", 62, 14, "0000000000002,"}})},
            {{Kind::LimitRaised, 1}, {Kind::PriceTypeTranslated, 2}, {Kind::CodeNumberZeros, 2}}},
        ReportCase{"lines shorter than the fields their target carries",
                   lines({"[Grupy]", "01,Kawa", "[Kody]", "0000000000000017", "[Kaucje]", "02,000000.50"}),
                   {{Kind::ShortLine, line(2, "01", "Kawa"), "", "", 7},
                    {Kind::ShortLine, line(4, kCode17), "", "", 16},
                    {Kind::ShortLine, line(6, "02"), "", "", 12}},
                   {{Kind::CodeNumberZeros, 1}}},
        // Neither a short line nor a record with a number, in any section; a
        // line of spaces is a record of blank fields.
        ReportCase{"empty lines read as records",
                   lines({"[Grupy]", "", "[Kody]", "", "", "[Kaucje]", "", "  "}),
                   {notARecord(Kind::EmptyLineAsRecord, 2),
                    notARecord(Kind::EmptyLineAsRecord, 4),
                    notARecord(Kind::EmptyLineAsRecord, 5),
                    notARecord(Kind::EmptyLineAsRecord, 7),
                    {Kind::ShortLine, line(8, "  "), "", "", 2}},
                   {}},
        // The section line as it stands, and nothing of it as a number or name.
        ReportCase{"section lines read as records",
                   lines({"[Kody]", "[Kody]", "[Kaucje]", "[Grupy]" + letters(100)}),
                   {notARecord(Kind::SectionLineAsRecord, 2, "[Kody]"),
                    notARecord(Kind::SectionLineAsRecord, 4, ("[Grupy]" + letters(100)).substr(0, kShownLength))},
                   {}},
        ReportCase{"a first line that is no section line: every block skipped",
                   lines({"Baza K61", "[Grupy]", groupLine("01", "Kawa"), "[Kaucje]", depositLine("01")}),
                   {skipped(1, 1, "Baza K61"), skipped(2, 3, "[Grupy]"), skipped(4, 5, "[Kaucje]")},
                   {}},
        ReportCase{
            "a section line that opens no section still to come",
            lines({"[Grupy]", groupLine("01", "Kawa"), "[Koszyk]", "abc", "[Kody]", codeLine(kCode17, "Sok")}),
            {skipped(3, 4, "[Koszyk]"), skipped(5, 6, "[Kody]")},
            {{Kind::LimitRaised, 1}}},
        // A block runs from its first line that holds anything to its last;
        // blank lines between count in it, those around it do not, and a
        // file of blank lines has nothing to report.
        ReportCase{"blank lines no section reads", lines({"", "  ", "\t", ""}), {}, {}},
        ReportCase{"blank lines around and inside skipped blocks",
                   lines({"[Grupy]", groupLine("01", "Kawa"), "[Koszyk]", "", "abc", " \t", "", "def", "", "  ",
                          "[Kody]", "", "", "[Ka"}),
                   {skipped(3, 8, "[Koszyk]"), skipped(11, 11, "[Kody]"), skipped(14, 14, "[Ka")},
                   {{Kind::LimitRaised, 1}}},
        ReportCase{"a blank first line, then lines that hold something",
                   lines({" ", "", "[Grupy]", "01"}),
                   {skipped(3, 4, "[Grupy]")},
                   {}},
        ReportCase{"data after Ctrl-Z",
                   lines({"[Kaucje]", depositLine("01")}) + "\x1a" + "02,stare\r\n",
                   {{Kind::AfterEndOfFile, line(3), "02,stare\r\n", "", 10}},
                   {}},
        ReportCase{"line ends and Ctrl-Z after Ctrl-Z hold nothing",
                   lines({"[Kaucje]", depositLine("01")}) + "\x1a\r\n\x1a\n\r\x1a\x1a",
                   {},
                   {}},
        ReportCase{"one byte else after Ctrl-Z is data, however many line ends come with it",
                   lines({"[Kaucje]", depositLine("01")}) + "\x1a\r\n\x1a\n " + std::string(kMebibyte, '\n'),
                   {{Kind::AfterEndOfFile, line(3), "\r\n\x1a\n " + std::string(55, '\n'), "", 5 + kMebibyte}},
                   {}},
        ReportCase{"data after Ctrl-Z, then more Ctrl-Z than is read at once",
                   lines({"[Kaucje]", depositLine("01")}) + "\x1a" + "02,stare\r\n"
                       + std::string(kMebibyte, '\x1a'),
                   {{Kind::AfterEndOfFile, line(3), "02,stare\r\n" + std::string(50, '\x1a'), "", 10 + kMebibyte}},
                   {}}),
    nameOf<ReportCase>);

// Collisions are listed after the findings about single records, even when their first record
// stands earlier in the file. Each names the first record, the value as the target holds it, how
// many records share it and where the others are. The comparison is made after cutting: the
// numbers starting 12 and 99 both end as "34567890123456". Groups, codes and deposits are compared
// apart, so "Kawa" as a group and as a code is no collision, and blank values are not compared at
// all.
INSTANTIATE_TEST_SUITE_P(
    Collisions, SectionReport,
    testing::Values(
        ReportCase{"code numbers the same once cut, names the same once cut",
                   lines({"[Kody]", codeLine("1234567890123456", "Czekolada mleczna 100g"),
                          codeLine(kCode17, "Sok"), codeLine("9934567890123456", "Czekolada mleczna 200g")}),
                   {{Kind::CodeNumberCut, line(2, "1234567890123456", "Czekolada mleczna 100g"),
                     "1234567890123456", "34567890123456"},
                    {Kind::NameCut, line(2, "1234567890123456", "Czekolada mleczna 100g"),
                     "Czekolada mleczna 100g", "Czekolada mleczn"},
                    {Kind::CodeNumberCut, line(4, "9934567890123456", "Czekolada mleczna 200g"),
                     "9934567890123456", "34567890123456"},
                    {Kind::NameCut, line(4, "9934567890123456", "Czekolada mleczna 200g"),
                     "Czekolada mleczna 200g", "Czekolada mleczn"},
                    {Kind::CodeNumberCollision,
                     line(2, "1234567890123456", "Czekolada mleczna 100g"),
                     "34567890123456",
                     "",
                     2,
                     {line(4, "9934567890123456", "Czekolada mleczna 200g")}},
                    {Kind::CodeNameCollision,
                     line(2, "1234567890123456", "Czekolada mleczna 100g"),
                     "Czekolada mleczn",
                     "",
                     2,
                     {line(4, "9934567890123456", "Czekolada mleczna 200g")}}},
                   {{Kind::PriceTypeTranslated, 3}, {Kind::CodeNumberZeros, 1}}},
        ReportCase{"group and deposit numbers and group names, each within its section",
                   lines({"[Grupy]", groupLine("01", "Kawa"), groupLine("02", "Sok"), groupLine("01", "Kawa"),
                          "[Kody]", codeLine(kCode17, "Kawa"), "[Kaucje]", depositLine("01"), depositLine("01")}),
                   {{Kind::GroupNumberCollision, line(2, "01", "Kawa"), "01", "", 2, {line(4, "01", "Kawa")}},
                    {Kind::GroupNameCollision, line(2, "01", "Kawa"), "Kawa", "", 2, {line(4, "01", "Kawa")}},
                    {Kind::DepositNumberCollision, line(8, "01"), "01", "", 2, {line(9, "01")}}},
                   {{Kind::LimitRaised, 3}, {Kind::PriceTypeTranslated, 1}, {Kind::CodeNumberZeros, 1}}},
        ReportCase{"codes with blank numbers still collide by name",
                   lines({"[Kody]", codeLine("                ", "Sok"), codeLine("                ", "Sok")}),
                   {{Kind::CodeNameCollision,
                     line(2, "                ", "Sok"),
                     "Sok",
                     "",
                     2,
                     {line(3, "                ", "Sok")}}},
                   {{Kind::PriceTypeTranslated, 2}, {Kind::CodeNumberZeros, 2}}},
        ReportCase{"blank numbers and names never collide",
                   lines({"[Kody]", codeLine("                ", ""), codeLine("                ", "")}),
                   {},
                   {{Kind::PriceTypeTranslated, 2}, {Kind::CodeNumberZeros, 2}}}),
    nameOf<ReportCase>);

// The character `c` in column `column` (from 1) of `line`.
std::string withAt(std::string line, std::size_t column, char c)
{
    // at() checks the position and throws for a column outside the line, 0 included, so a wrong
    // column in a case cannot write past the text.
    line.at(column - 1) = c;
    return line;
}

// A field's separator is checked only in a full field whose layout ends it
// in one; the limit and the name are checked besides it, each on its own.
INSTANTIATE_TEST_SUITE_P(
    Separators, SectionReport,
    testing::Values(
        ReportCase{
            "separators not where the layout puts them",
            lines({"[Grupy]", withAt(groupLine("01", "Kawa"), 3, ';'),
                   withAt(groupLine("02", "Herbata zielona"), 28, '|'),
                   withAt(groupLine("03", "Napoje gazowane i soki"), 28, '|'), groupLine("04", "Mleko", "05;"),
                   groupLine("05", "Ser", " 8 "), "[Kody]", withAt(codeLine(kCode17, "Sok"), 17, '.'),
                   withAt(codeLine("0000000000000018", "Woda"), 45, ';'), "[Kaucje]",
                   withAt(depositLine("01"), 13, ';')}),
            {ofFields(Kind::SeparatorMisplaced, line(2, "01", "Kawa"), {{"Numer", 1, 3, "01;"}}),
             ofFields(Kind::SeparatorMisplaced, line(3, "02", "Herbata zielona"),
                      {{"Nazwa", 4, 25, "Herbata zielona         |"}}, "Herbata zielona ,"),
             {Kind::NameCut, line(4, "03", "Napoje gazowane i soki"), "Napoje gazowane i soki", "Napoje gazowane"},
             ofFields(Kind::SeparatorMisplaced, line(4, "03", "Napoje gazowane i soki"),
                      {{"Nazwa", 4, 25, "Napoje gazowane i soki  |"}}, "Napoje gazowane ,"),
             ofFields(Kind::SeparatorMisplaced, line(5, "04", "Mleko"), {{"Limit", 44, 3, "05;"}}, "6,"),
             {Kind::LimitNotDigit, line(6, "05", "Ser"), " 8 ", "8,"},
             ofFields(Kind::SeparatorMisplaced, line(6, "05", "Ser"), {{"Limit", 44, 3, " 8 "}}, "8,"),
             ofFields(Kind::SeparatorMisplaced, line(8, kCode17, "Sok"), {{"Numer", 4, 14, "0000000000017."}}),
             ofFields(Kind::SeparatorMisplaced, line(9, "0000000000000018", "Woda"), {{"Grupa", 43, 3, "01;"}}),
             ofFields(Kind::SeparatorMisplaced, line(11, "01"), {{"Cena", 4, 10, "000000.50;"}})},
            {{Kind::LimitRaised, 4}, {Kind::PriceTypeTranslated, 2}, {Kind::CodeNumberZeros, 2}}},
        // The last field of a group or code carries 9 of its 10 characters
        // and has no separator of its own; a price type's comma is part of
        // the code, which is then unknown; a field the line cuts short has
        // no last column.
        ReportCase{
            "no separator looked for where the layout puts none",
            lines({"[Grupy]", groupLine("01", "Kawa", " 3,", "000000024 "), groupLine("02", "Sok").substr(0, 27),
                   "[Kody]", codeLine(kCode17, "Sok", "St;"), "[Kaucje]", "01,000000.5"}),
            {{Kind::ShortLine, line(3, "02", "Sok"), "", "", 27},
             {Kind::PriceTypeUnknown, line(5, kCode17, "Sok"), "St;", "Wp,"},
             {Kind::ShortLine, line(7, "01"), "", "", 11}},
            {{Kind::LimitRaised, 1}, {Kind::CodeNumberZeros, 1}}}),
    nameOf<ReportCase>);

// Where a line is as long as its target needs, and where it is longer than
// is read of it at once.
INSTANTIATE_TEST_SUITE_P(
    LineLengths, SectionReport,
    testing::Values(
        ReportCase{
            "lines as long as their target takes are whole, one character less is short",
            lines({"[Grupy]", groupLine("01", "Kawa").substr(0, kGroupTaken),
                   groupLine("02", "Sok").substr(0, kGroupTaken - 1), "[Kody]",
                   codeLine(kCode17, "Kawa").substr(0, kCodeTaken),
                   codeLine("0000000000000018", "Sok").substr(0, kCodeTaken - 1), "[Kaucje]",
                   depositLine("01").substr(0, kDepositTaken), depositLine("02").substr(0, kDepositTaken - 1)}),
            {{Kind::ShortLine, line(3, "02", "Sok"), "", "", kGroupTaken - 1},
             {Kind::ShortLine, line(6, "0000000000000018", "Sok"), "", "", kCodeTaken - 1},
             {Kind::ShortLine, line(9, "02"), "", "", kDepositTaken - 1}},
            {{Kind::LimitRaised, 2}, {Kind::PriceTypeTranslated, 2}, {Kind::CodeNumberZeros, 2}}},
        // The quote is of the window's part of the surplus, here spaces; a
        // line of spaces past its fields drops nothing, however long; the
        // lines after long ones keep their numbers.
        ReportCase{
            "data held only past the first 256 characters of a line is dropped data",
            lines({"[Kaucje]", depositWithDataAt("01", kLineWindow + 1, 'X', kLineWindow + 1),
                   depositWithDataAt("02", 300, 'Y', 800),
                   depositLine("03") + std::string(800 - kDepositLayout, ' '), depositLine("04").substr(0, 12)}),
            {ofFields(Kind::DroppedFieldData, line(2, "01"),
                      {{kSurplusStart, kDepositLayout + 1, kLineWindow - kDepositLayout + 1,
                        std::string(kShownLength, ' ')}}),
             ofFields(Kind::DroppedFieldData, line(3, "02"),
                      {{kSurplusStart, kDepositLayout + 1, 800 - kDepositLayout, std::string(kShownLength, ' ')}}),
             {Kind::ShortLine, line(5, "04"), "", "", 12}},
            {}},
        ReportCase{"a skipped line that holds something only past the first 256 characters is no blank line",
                   lines({"[Grupy]", groupLine("01", "Kawa"), "[Koszyk]", "", std::string(300, ' ') + "x",
                          std::string(300, ' ')}),
                   {skipped(3, 5, "[Koszyk]")},
                   {{Kind::LimitRaised, 1}}}),
    nameOf<ReportCase>);

// What a finding quotes of a line: kShownLength characters at most.
INSTANTIATE_TEST_SUITE_P(
    Quoting, SectionReport,
    testing::Values(
        ReportCase{
            "a surplus as long as a quote is quoted whole, a longer one cut and marked",
            lines({"[Kaucje]", depositLine("01") + letters(kShownLength - 1),
                   depositLine("02") + letters(kShownLength), depositLine("03") + letters(kShownLength + 1)}),
            {ofFields(Kind::DroppedFieldData, line(2, "01"),
                      {{kSurplus, kDepositLayout + 1, kShownLength - 1, letters(kShownLength - 1)}}),
             ofFields(Kind::DroppedFieldData, line(3, "02"),
                      {{kSurplus, kDepositLayout + 1, kShownLength, letters(kShownLength)}}),
             ofFields(Kind::DroppedFieldData, line(4, "03"),
                      {{kSurplusStart, kDepositLayout + 1, kShownLength + 1, letters(kShownLength)}})},
            {}},
        // The first block starts with the section line that ended the groups
        // and opened nothing; the second with a line that looks like one.
        ReportCase{"blocks of skipped lines that start with a long section line quote its start",
                   lines({"[Grupy]", groupLine("01", "Kawa"), "[Koszyk]" + letters(200), "abc",
                          "[Kody]" + letters(300), "def"}),
                   {skipped(3, 4, ("[Koszyk]" + letters(200)).substr(0, kShownLength)),
                    skipped(5, 6, ("[Kody]" + letters(300)).substr(0, kShownLength))},
                   {{Kind::LimitRaised, 1}}}),
    nameOf<ReportCase>);

// Every record's name is handed to the report, which tells the file's code
// page from them: here a name of the codes or of the groups written in
// CP852 ("Pączek", byte 0xA5).
class SectionNamesSeen : public testing::TestWithParam<NamesCase> {};

TEST_P(SectionNamesSeen, EveryRecordGivesItsName)
{
    // The conversion runs as in the report tests, with the file opened and closed around it. The
    // sink has then been given the names that the page is told from.
    MemorySource in(GetParam().source);
    StringSink out;
    CapturingSink sink;
    sink.beginFile("sklep.ctx");
    ctx::convertSections(in, out, &sink);
    sink.endFile();
    expectPageOf(sink, GetParam());
}

// The literal is split after the byte because a hex escape takes as many hex digits as follow: in
// one piece, the "c" of "czek" would become part of the number.
const std::string kCp852Name = "P\xA5"
                               "czek";

// ASCII letters have the same codes in the pages in question, so names made of them leave the page
// assumed. One name with byte 0xA5 is enough to recognise it. The last case ends its line inside
// the name field, so a record that is too short for its target must still hand over its name.
INSTANTIATE_TEST_SUITE_P(
    Records, SectionNamesSeen,
    testing::Values(NamesCase{"ASCII names alone tell no page",
                              lines({"[Grupy]", groupLine("01", "Kawa"), "[Kody]", codeLine(kCode17, "Sok")}),
                              report::PageChoice::Assumed},
                    NamesCase{"a group's name",
                              lines({"[Grupy]", groupLine("01", "Kawa"), groupLine("02", kCp852Name)}),
                              report::PageChoice::Recognised},
                    NamesCase{"a code's name, the last of its line",
                              lines({"[Kody]", codeLine(kCode17, "Sok"), "0000000000000018," + kCp852Name}),
                              report::PageChoice::Recognised}),
    nameOf<NamesCase>);

// ---------------------------------------------------------------------------
// The target's name.

struct NameCase {
    // Paths are UTF-8 here, but some cases hold bytes that are not valid UTF-8, so neither text
    // may be assumed to be.
    std::string source;
    std::string target;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.source << '"'; }

class TargetName : public testing::TestWithParam<NameCase> {};

// Four characters go whatever they are, with no look at the extension: "articles.txt" and
// "articles.ctx" both become "articles_K63.ctx", and "articles" becomes "arti_K63.ctx".
TEST_P(TargetName, DropsFourCharactersAndAddsTheSuffix)
{
    // The path style is passed in, so both sets of rules are tested on whatever system the tests
    // run.
    EXPECT_EQ(ctx::targetNameFor(GetParam().source, ctx::PathStyle::Posix), GetParam().target);
}

// The four are characters and not bytes: "żółć" is dropped whole although it takes eight bytes,
// and four emoji leave "plik.". A name of four or fewer gives the suffix alone. Broken sequences
// count byte by byte: a lone 0xC5 at the end is one character. In "abcd", 0xC5 0x81, 0x81 the
// first pair is one character and the stray 0x81 another, six in all, so "ab" is left.
INSTANTIATE_TEST_SUITE_P(
    Rule, TargetName,
    testing::Values(NameCase{"articles.ctx", "articles_K63.ctx"},
                    NameCase{"/home/sklep/dane/articles.ctx", "/home/sklep/dane/articles_K63.ctx"},
                    NameCase{"articles.txt", "articles_K63.ctx"}, NameCase{"articles.CTX", "articles_K63.ctx"},
                    NameCase{"articles", "arti_K63.ctx"}, NameCase{"abcde", "a_K63.ctx"},
                    NameCase{"abcd", "_K63.ctx"}, NameCase{"abc", "_K63.ctx"}, NameCase{"", "_K63.ctx"},
                    NameCase{"/tmp/ceny żółć", "/tmp/ceny _K63.ctx"}, NameCase{"źródło.ctx", "źródło_K63.ctx"},
                    NameCase{"ąęść", "_K63.ctx"}, NameCase{"x.ąę", "_K63.ctx"},
                    NameCase{"plik.\U0001F600\U0001F600\U0001F600\U0001F600", "plik._K63.ctx"},
                    NameCase{"ab\xff\xfe\xfd\xfc", "ab_K63.ctx"}, NameCase{"ab\xc5", "_K63.ctx"},
                    NameCase{"abcd\xc5\x81\x81", "ab_K63.ctx"}));

// Bytes from 0xF8 up start no UTF-8 sequence: each is one character, and
// so is every byte that would have continued it.
INSTANTIATE_TEST_SUITE_P(BytesFromF8Up, TargetName,
                         testing::Values(NameCase{"abcdefg\xf8", "abcd_K63.ctx"},
                                         NameCase{"abcdefg\xff", "abcd_K63.ctx"},
                                         NameCase{"abc\xf8\x80\x80\x80", "abc_K63.ctx"},
                                         NameCase{"ab\xfb\xbf\xbf\xbf\xbf", "ab\xfb_K63.ctx"},
                                         NameCase{"/dane/abcdef\xfc\x80", "/dane/abcd_K63.ctx"}));

// The four characters come from the file's own name, never from its
// folder: the target stays beside its source.
INSTANTIATE_TEST_SUITE_P(
    InTheSourcesFolder, TargetName,
    testing::Values(NameCase{"/dane/sklep/abc", "/dane/sklep/_K63.ctx"},
                    NameCase{"/dane/sklep/abcd", "/dane/sklep/_K63.ctx"},
                    NameCase{"/dane/sklep/abcde", "/dane/sklep/a_K63.ctx"},
                    NameCase{"/dane/sklep/", "/dane/sklep/_K63.ctx"}, NameCase{"/abc", "/_K63.ctx"},
                    NameCase{"dane/ab", "dane/_K63.ctx"}, NameCase{"/dane/żółć/źą", "/dane/żółć/_K63.ctx"},
                    NameCase{"/dane/sklep/ąęść", "/dane/sklep/_K63.ctx"},
                    NameCase{"/dane/sklep/łąkaź", "/dane/sklep/ł_K63.ctx"},
                    NameCase{"/dane/sklep/\xff\xfe", "/dane/sklep/_K63.ctx"},
                    // With "/" alone between folders, a backslash and "C:" are characters of a name.
                    NameCase{"/dane/a\\bcde", "/dane/a\\_K63.ctx"}, NameCase{"C:abc", "C_K63.ctx"}));

class WindowsTargetName : public testing::TestWithParam<NameCase> {};

// Windows paths have more than one mark that ends the folder part: both slashes, and the colon
// after a drive letter. Nothing up to the last of them may be dropped.
TEST_P(WindowsTargetName, StaysInTheSourcesFolderOrDrive)
{
    EXPECT_EQ(ctx::targetNameFor(GetParam().source, ctx::PathStyle::Windows), GetParam().target);
}

// "C:abc" names a file in the current folder of drive C, so the result keeps "C:" and drops just
// "abc". With the other path style the same text is a name of five characters and gives
// "C_K63.ctx". Mixed separators count alike, and the beginnings of network paths and of "\\?\"
// paths stay as they are.
INSTANTIATE_TEST_SUITE_P(Separators, WindowsTargetName,
                         testing::Values(NameCase{"C:\\dane\\sklep.ctx", "C:\\dane\\sklep_K63.ctx"},
                                         NameCase{"C:\\dane\\sklep\\abc", "C:\\dane\\sklep\\_K63.ctx"},
                                         NameCase{"C:\\dane\\sklep\\abcd", "C:\\dane\\sklep\\_K63.ctx"},
                                         NameCase{"C:/dane/abc", "C:/dane/_K63.ctx"},
                                         NameCase{"C:/dane\\sklep/ab", "C:/dane\\sklep/_K63.ctx"},
                                         NameCase{"C:\\dane/sklep\\ab", "C:\\dane/sklep\\_K63.ctx"},
                                         NameCase{"C:\\żółć\\ąęść", "C:\\żółć\\_K63.ctx"},
                                         NameCase{"\\\\serwer\\udział\\abc", "\\\\serwer\\udział\\_K63.ctx"},
                                         NameCase{"\\\\?\\C:\\dane\\ab", "\\\\?\\C:\\dane\\_K63.ctx"},
                                         NameCase{"C:abc", "C:_K63.ctx"}, NameCase{"c:abcdef", "c:ab_K63.ctx"},
                                         NameCase{"C:", "C:_K63.ctx"}, NameCase{"abc", "_K63.ctx"},
                                         NameCase{"sklep.ctx", "sklep_K63.ctx"}));

// ---------------------------------------------------------------------------
// Files: the realistic example and the errors.

class SectionFile : public testing::Test {
protected:
    // The folder has to be declared first: members are initialised in the order of their
    // declaration, and the two paths below are made from it.
    ScratchFolder folder;
    std::string source = folder.file("sklep.ctx");
    std::string target = folder.file("sklep_K63.ctx");

    // Works on a copy, so a test that went wrong and wrote to its source could not damage the
    // fixture for the others.
    void SetUp() override { writeFile(source, readFile(CTX_FIXTURES "/sklep.ctx")); }
    // Fault hooks are global to the process. Taking the hook off here also covers tests that leave
    // theirs in place, and keeps it out of the next test.
    void TearDown() override { file_faults::setHook(nullptr); }

    // Converts to the derived name and returns the errno carried by the IoError. If nothing is
    // thrown the test fails and 0 is returned, which matches none of the expected codes. An
    // exception of another type is not caught here.
    int convertExpectingError(const std::string& from)
    {
        try {
            ctx::convertSectionFile(from, ctx::targetNameFor(from));
        } catch (const IoError& error) {
            // The message must contain the file's name in quotes, the same name that the error
            // carries in fileName().
            EXPECT_NE(std::string(error.what()).find("\"" + error.fileName() + "\""), std::string::npos);
            return error.errorNumber();
        }
        ADD_FAILURE() << "no IoError";
        return 0;
    }
};

TEST_F(SectionFile, RealisticFileGivesTheHandWrittenTarget)
{
    // Checks that the derived name agrees with the fixture's own target path, on which the other
    // tests in this class rely.
    EXPECT_EQ(ctx::targetNameFor(source), target);
    const ctx::ConversionSummary summary = ctx::convertSectionFile(source, target);
    EXPECT_EQ(readFile(target), readFile(CTX_FIXTURES "/sklep_K63.ctx"));
    EXPECT_EQ(summary.groups, 3u);
    EXPECT_EQ(summary.codes, 4u);
    EXPECT_EQ(summary.deposits, 2u);
    // Just the two files may be there: any helper file used while writing has to be gone by the
    // end.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"sklep.ctx", "sklep_K63.ctx"}));
}

TEST_F(SectionFile, ExistingTargetIsReplacedWhole)
{
    // 5000 bytes are far more than the converted file needs, so a target that was overwritten from
    // its start without being cut would keep x's at its end.
    writeFile(target, std::string(5000, 'x'));
    ctx::convertSectionFile(source, target);
    EXPECT_EQ(readFile(target), readFile(CTX_FIXTURES "/sklep_K63.ctx"));
}

TEST_F(SectionFile, SourceThatCannotBeOpenedMakesNoFile)
{
    // A folder can have a name that looks like a source file. It must be refused with EISDIR and
    // not be read as an empty file.
    fs::create_directory(folder.file("folder.ctx"));
    struct Case {
        std::string path;
        int error;
    };
    // Covers a missing file, a folder, a file in a missing folder and an empty path, which is
    // reported like a file that does not exist.
    for (const Case& c : {Case{folder.file("brak.ctx"), ENOENT}, Case{folder.file("folder.ctx"), EISDIR},
                          Case{folder.file("brak/sklep.ctx"), ENOENT}, Case{"", ENOENT}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(convertExpectingError(c.path), c.error);
    }
    // The source is opened before a target is made, so none of the four attempts may leave a new
    // file here.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"folder.ctx", "sklep.ctx"}));
}

// Two names can lead to one file, so comparing paths as text would not notice it. Writing to the
// target would then destroy the source; the conversion must stop with EACCES first.
TEST_F(SectionFile, DerivedNameThatIsTheSourceIsRefusedBeforeAnythingIsWritten)
{
    const std::string original = readFile(source);
    // The link's text is relative and is resolved from the folder the link is in, so it points at
    // the source beside it.
    fs::create_symlink("sklep.ctx", target);
    EXPECT_EQ(convertExpectingError(source), EACCES);
    fs::remove(target);
    // A hard link is a second name of the same file, with no link to follow. It is told from
    // another file by its identity alone.
    fs::create_hard_link(source, target);
    EXPECT_EQ(convertExpectingError(source), EACCES);

    // Read back after both attempts. The hard link is still there, so the folder lists two names
    // for the one file.
    EXPECT_EQ(readFile(source), original);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"sklep.ctx", "sklep_K63.ctx"}));
}

TEST_F(SectionFile, TargetThatCannotBeCreatedIsNamedAndLeavesNothing)
{
    // The codes are forced by the hook, so the case works the same for any user and on any file
    // system, root included.
    for (const int error : {EACCES, ENOENT, EROFS}) {
        SCOPED_TRACE(error);
        // A value other than 0 makes the call fail with that error; 0 lets it go on. The lambda
        // refers to the loop's variable and so is meant for one round: the next round replaces it,
        // and TearDown takes off the last one.
        file_faults::setHook([&](file_faults::Call call, const std::string&) {
            return call == file_faults::Call::Create ? error : 0;
        });
        try {
            ctx::convertSectionFile(source, target);
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& caught) {
            EXPECT_EQ(caught.errorNumber(), error);
            // The user has to see the name that was asked for, even if the file being created at
            // that moment had another one.
            EXPECT_EQ(caught.fileName(), target);
        }
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"sklep.ctx"}));
    }
}

TEST_F(SectionFile, ReadOnlyFolderIsAnAccessError)
{
    // Permission bits do not stop root, so the conversion would succeed and the test would fail
    // for no fault of the code.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Without write permission on the folder no file can be created in it, while the source can
    // still be opened and read.
    fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(convertExpectingError(source), EACCES);
    // The permission comes back before the scratch folder is removed, since deleting its files
    // needs it. The check above is an EXPECT, which does not leave the test, so this line is
    // reached even when it fails.
    fs::permissions(folder.path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"sklep.ctx"}));
}

// Failures that come after the target could be created: a read error in the source and a full
// disk. In both the old target must keep its contents, so it may not be touched until the new one
// is complete.
TEST_F(SectionFile, FailedReadOrWriteKeepsTheOldTargetsBytes)
{
    struct Fault {
        file_faults::Call call;
        int error;
    };
    const std::string old = "old K63 file, must survive\r\n";
    for (const Fault fault : {Fault{file_faults::Call::Read, EIO}, Fault{file_faults::Call::Write, ENOSPC}}) {
        SCOPED_TRACE(fault.error);
        // Written anew in each round, so the second fault is tested against an intact old target
        // whatever the first one did.
        writeFile(target, old);
        // The fault is captured by value and only its own kind of call fails. Opening and creating
        // go through, so the error arises in the middle of the work.
        file_faults::setHook(
            [fault](file_faults::Call call, const std::string&) { return call == fault.call ? fault.error : 0; });
        EXPECT_EQ(convertExpectingError(source), fault.error);
        // The hook comes off before the results are looked at, so the checks below and the next
        // round's setup run without it.
        file_faults::setHook(nullptr);
        EXPECT_EQ(readFile(target), old);
        // Two names, as before the attempt: a half-written file must not stay behind under a third
        // one.
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"sklep.ctx", "sklep_K63.ctx"}));
    }
}

} // namespace
