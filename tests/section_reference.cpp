/*
 * Converts a section file the slow, plain way and compares the outcome with what another
 * conversion produced. convert splits the source into lines and walks them once through the
 * entries of kSections, appending the converted text of each record line and handing the same line
 * to Report. Report turns the line into findings and counts, and keeps its number and name so that
 * repeated values can be sought once all lines are read. The line functions pick fields by
 * position, so the field order in kSections and their indexes have to change together.
 * disagreement and reportDisagreement each run convert afresh and describe what differs.
 */
#include "section_reference.h"

#include "first_difference.h"
#include "section_file.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <sstream>
#include <vector>

namespace section_reference {
namespace {

using report::Kind;
using report::kNowhere;
using Fields = std::vector<std::string>;

// The source's lines: everything from the first Ctrl-Z on is no part of the
// file; LF, CR and CR LF each end one line; a last line may lack its end.
std::vector<std::string> linesOf(std::string_view source)
{
    // Without a Ctrl-Z, find gives npos and substr keeps the whole source.
    source = source.substr(0, source.find('\x1a'));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '\r' && source[i] != '\n') {
            line += source[i];
            continue;
        }
        // Steps over the LF of a CR LF, which would otherwise end a second, empty line and be
        // converted as a record.
        if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')
            ++i;
        lines.push_back(line);
        line.clear();
    }
    // Text after the last line end counts only if there is some: "a\r\n" gives one line, "a\n\n"
    // gives "a" and an empty one.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// How many line ends `text` holds, CR LF counted once.
std::uint64_t lineEndsIn(std::string_view text)
{
    std::uint64_t ends = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // After this step the LF is the current character, so the test below counts the pair once:
        // "a\r\nb\r" holds two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            ++ends;
    }
    return ends;
}

// What becomes of a source field in the target.
enum class Use {
    Copied,      // as read
    FirstNine,   // its first 9 characters
    NumberStart, // a code's prefix: its first two characters dropped
    Name,        // its first 16 characters, then ","
    Limit,       // its second character raised, then ","
    PriceType,   // translated
    Dropped,     // nothing
};

// A field's start is not stored: it is the sum of the widths before it, separator columns
// included. In a group line "Cena" starts at column 3 + 25 + 2 + 1 = 31, so a changed width moves
// every later field.
struct FieldSpec {
    std::string name; // as the report names it
    std::size_t width;
    Use use;
    bool separator; // its last column holds a comma
};

// The fields of a record line; a field that the line ends in is shorter,
// those after it empty.
Fields fieldsOf(const std::string& line, const std::vector<FieldSpec>& specs)
{
    Fields fields;
    std::size_t column = 0;
    for (const FieldSpec& spec : specs) {
        // The min keeps substr from throwing once the line has ended. There is one entry per spec
        // whatever the length, which lets the line functions index freely: five characters cut by
        // widths 3, 25 and 2 give fields of 3, 2 and 0.
        fields.push_back(line.substr(std::min(column, line.size()), spec.width));
        column += spec.width;
    }
    return fields;
}

std::string firstCharacters(const std::string& field, std::size_t count) { return field.substr(0, count); }

// A short name is not padded, so an empty field gives "," alone and the columns after it move
// left.
std::string name(const std::string& field) { return firstCharacters(field, 16) + ","; }

// Characters below "8" are raised by one, unless that would make a line
// feed, carriage return or Ctrl-Z of them; a field without a second
// character gives the comma alone.
std::string limit(const std::string& field)
{
    if (field.size() < 2)
        return ",";
    // Plain char may be signed; a byte such as 0xB9 would then be negative, compare below '8' and
    // be raised.
    const auto character = static_cast<unsigned char>(field[1]);
    // '7' becomes '8', while '8' and '9' stay as they are; a blank becomes '!'.
    const unsigned raised = character < '8' ? character + 1 : character;
    // Tab, form feed and 0x19 are the characters that would turn into these three, and they are
    // kept unraised.
    const bool breaksTheFile = raised == '\n' || raised == '\r' || raised == 0x1a;
    return std::string(1, static_cast<char>(breaksTheFile ? character : raised)) + ",";
}

bool knownPriceType(const std::string& code)
{
    // The comma is part of the comparison, so a code without it in the third column, or cut short
    // by the line's end, is unknown.
    return code == "Ot," || code == "St," || code == "Do," || code == "Za,";
}

// Every code but the four known ones gives "Wp,".
std::string priceType(const std::string& code)
{
    if (code == "St," || code == "Za,")
        return "Pr,";
    return "Wp,";
}

// A full line gives 3 + 17 + 2 + 10 + 3 + 2 + 14 + 10 + 14 + 9 = 84 characters, which is where
// LOI=76,9 in the header ends. Fields 10 to 12 are left out.
std::string groupLine(const Fields& f)
{
    return f[0] + name(f[1]) + f[2] + f[3] + f[4] + limit(f[5]) + f[6] + f[7] + f[8] + firstCharacters(f[9], 9);
}

// The number is source columns 3 to 17: the prefix without its first two
// characters, then the whole second field.
std::string codeLine(const Fields& f)
{
    // With "001" and "2345678901234," this gives "12345678901234,". If the line ends after one
    // character, the min drops just that one and keeps the position within the string.
    const std::string number = (f[0] + f[1]).substr(std::min<std::size_t>(2, f[0].size()));
    // priceType gives three characters even for an empty field, so a line cut short still gets
    // "Wp,".
    return number + name(f[2]) + f[3] + f[4] + priceType(f[5]) + f[6] + firstCharacters(f[7], 9);
}

std::string depositLine(const Fields& f) { return f[0] + f[1] + f[2] + f[3] + f[4] + firstCharacters(f[5], 9); }

// One entry drives both the conversion and the report. `fields` must have at least as many entries
// as `line` indexes, and the three sizes below must agree with the widths.
struct Section {
    std::string tag; // the first six characters of its section line
    std::string header;
    std::vector<FieldSpec> fields;
    // Each has three characters, as endsSection compares that many; with no prefixes the section
    // runs to the last line.
    std::vector<std::string> endingPrefixes;
    std::string (*line)(const Fields&);
    std::uint64_t Conversion::*written;
    // For the report.
    std::size_t taken;         // the characters of a line its target takes
    // For codes it is 16: both "Numer" fields, 3 + 14 columns, less the comma.
    std::size_t numberWidth;   // the columns a record's number is shown from
    std::size_t numberDropped; // of which the target drops these first ones
    Kind numberCollision;
    std::optional<Kind> nameCollision;
};

constexpr Use kCopied = Use::Copied;
constexpr Use kDropped = Use::Dropped;

// The order matters: convert goes through the entries once, so a section line is matched only
// against entries after the current one. Groups may be followed by codes or straight by deposits.
// The position of an entry is also its index in Report's kept_.
const Section kSections[] = {
    {"[Grupy",
     "[Grupy] Numer=1,2;Nazwa=4,16;VAT=21,1;Cena=23,9;RodzajSprz=33,2;Limit=36,1;LDW=38,13;LDI=52,9;LOW=62,13;"
     "LOI=76,9;",
     {{"Numer", 3, kCopied, true},
      {"Nazwa", 25, Use::Name, true},
      {"VAT", 2, kCopied, true},
      {"Cena", 10, kCopied, true},
      {"RodzajSprz", 3, kCopied, true},
      {"Limit", 3, Use::Limit, true},
      {"LDW", 14, kCopied, true},
      {"LDI", 10, kCopied, true},
      {"LOW", 14, kCopied, true},
      {"LOI", 10, Use::FirstNine, false},
      {"pole 11", 3, kDropped, false},
      {"pole 12", 3, kDropped, false},
      {"pole 13", 1, kDropped, false}},
     {"[Ko", "[Ka"},
     groupLine,
     &Conversion::groups,
     93,
     2,
     0,
     Kind::GroupNumberCollision,
     Kind::GroupNameCollision},
    {"[Kody]",
     "[Kody] Numer=1,14;Nazwa=16,16;Grupa=33,2;Cena=36,9;RodzajCeny=46,2;LDW=49,13;LDI=63,9;",
     {{"Numer", 3, Use::NumberStart, false},
      {"Numer", 14, kCopied, true},
      {"Nazwa", 25, Use::Name, true},
      {"Grupa", 3, kCopied, true},
      {"Cena", 10, kCopied, true},
      {"RodzajCeny", 3, Use::PriceType, false},
      {"LDW", 14, kCopied, true},
      {"LDI", 10, Use::FirstNine, false},
      {"łącze kaucji, pole 9", 3, kDropped, false},
      {"pole 10", 2, kDropped, false},
      {"pole 11", 2, kDropped, false},
      {"pole 12", 10, kDropped, false},
      {"pole 13", 14, kDropped, false},
      {"pole 14", 9, kDropped, false}},
     {"[Ka"},
     codeLine,
     &Conversion::codes,
     81,
     16,
     2,
     Kind::CodeNumberCollision,
     Kind::CodeNameCollision},
    {"[Kaucj",
     "[Kaucje] Numer=1,2;Cena=4,9;LDWw=14,13;LDIw=28,9;LDWz=38,13;LDIz=52,9;",
     {{"Numer", 3, kCopied, true},
      {"Cena", 10, kCopied, true},
      {"LDWw", 14, kCopied, true},
      {"LDIw", 10, kCopied, true},
      {"LDWz", 14, kCopied, true},
      {"LDIz", 10, Use::FirstNine, false},
      {"pole 7", 14, kDropped, false},
      {"pole 8", 10, kDropped, false},
      {"pole 9", 14, kDropped, false},
      {"pole 10", 10, kDropped, false}},
     {},
     depositLine,
     &Conversion::deposits,
     60,
     2,
     0,
     Kind::DepositNumberCollision,
     std::nullopt},
};

bool endsSection(const Section& section, const std::string& line)
{
    // A line of fewer than three characters gives a shorter prefix, which equals none of them.
    const std::string prefix = line.substr(0, 3);
    return std::find(section.endingPrefixes.begin(), section.endingPrefixes.end(), prefix)
        != section.endingPrefixes.end();
}

// ---------------------------------------------------------------------------
// The report.

constexpr std::size_t kQuoted = 60;

std::string trimmedRight(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1); // npos + 1 is 0
    return text;
}

// Anything but what an empty field holds.
bool holdsData(const std::string& text) { return text.find_first_not_of(" 0.,") != std::string::npos; }

bool isBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// A full field without its separator: the last column where the field has
// one, a comma in the last column of any other.
std::string valueOf(const FieldSpec& spec, const std::string& field)
{
    // Only a full field can end in its separator; a shorter one was cut by the line's end and its
    // last character is data. The test also keeps back() from an empty field.
    const bool full = field.size() == spec.width;
    return full && (spec.separator || field.back() == ',') ? field.substr(0, spec.width - 1) : field;
}

// What a field of its value loses past its first `kept` characters.
std::string lostPast(const FieldSpec& spec, const std::string& field, std::size_t kept)
{
    const std::string value = valueOf(spec, field);
    // Blanks at the end are no loss: 16 letters padded to 24 columns give an empty result.
    return value.size() > kept ? trimmedRight(value.substr(kept)) : "";
}

// Callers pass line numbers counted from 1.
RecordSeen at(std::uint64_t line, const std::string& number = "", const std::string& name = "")
{
    return {kNowhere, line, number, name};
}

// A record kept for the collisions, with the values the target gives it.
struct Kept {
    RecordSeen record;
    std::string number;
    std::string name;
};

// Writes into the caller's Conversion, which must outlive it. Findings are stored in the order of
// the calls, and that order is compared later, so the calls in convert may not be swapped.
class Report {
public:
    explicit Report(Conversion& out)
        : out_(out)
    {
    }

    void record(std::size_t index, const std::string& line, std::uint64_t number);
    void skipped(const std::string& line, std::uint64_t number);
    void endOfSkipped();
    void afterEnd(std::string_view source);
    void collisions();

private:
    void add(const FindingSeen& finding)
    {
        out_.findings.push_back(finding);
        count(finding.kind);
    }
    // The kind's numeric value is the index. Called directly, it counts kinds that leave no
    // finding, such as LimitRaised.
    void count(Kind kind) { ++out_.counts[static_cast<std::size_t>(kind)]; }
    void check(const FieldSpec& spec, const std::string& field, std::size_t column, const RecordSeen& record);
    void collisionsOf(Kind kind, std::size_t section, std::string Kept::*value);

    Conversion& out_;
    // One list per entry of kSections, under the same index; another section needs a larger array.
    std::vector<Kept> kept_[3];
    // Zero means that no block is open, which works because lines are numbered from 1.
    std::uint64_t blockFirst_ = 0;
    std::uint64_t blockLast_ = 0;
    std::string blockQuote_;
};

void Report::record(std::size_t index, const std::string& line, std::uint64_t number)
{
    const Section& section = kSections[index];
    // convert has written this line to the target as a record all the same. Returning here leaves
    // it out of the field checks and the collisions, and comes before line[0] is read.
    if (line.empty()) {
        add({Kind::EmptyLineAsRecord, at(number)});
        return;
    }
    if (line[0] == '[') {
        add({Kind::SectionLineAsRecord, at(number), line.substr(0, kQuoted)});
        return;
    }
    const Fields fields = fieldsOf(line, section.fields);
    std::string name;
    // The name is found in a pass of its own because check needs the finished record, name
    // included, for fields that come before it.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (section.fields[i].use == Use::Name)
            name = trimmedRight(valueOf(section.fields[i], fields[i]));
    const RecordSeen record = at(number, line.substr(0, section.numberWidth), name);
    if (line.size() < section.taken)
        add({Kind::ShortLine, record, "", "", line.size()});

    std::vector<FieldSeen> dropped;
    std::size_t column = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldSpec& spec = section.fields[i];
        // Data in dropped fields is gathered into one finding per line, added after those of the
        // fields that are kept.
        if (spec.use == Use::Dropped && holdsData(fields[i]))
            dropped.push_back({spec.name, static_cast<std::uint32_t>(column),
                               static_cast<std::uint32_t>(spec.width), fields[i]});
        else if (spec.use != Use::Dropped)
            check(spec, fields[i], column, record);
        column += spec.width;
    }
    // column - 1 is now the sum of all widths, 101 for groups. A line no longer than that has no
    // surplus.
    const std::string surplus = line.substr(std::min(column - 1, line.size()));
    if (holdsData(surplus))
        dropped.push_back(
            {surplus.size() > kQuoted ? "dane za ostatnim polem (początek)" : "dane za ostatnim polem",
             static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(surplus.size()),
             surplus.substr(0, kQuoted)});
    if (!dropped.empty())
        add({Kind::DroppedFieldData, record, "", "", kNowhere, {}, dropped});

    // Source numbers that differ can meet here: codes "0012345678901234" and "0112345678901234"
    // both become "12345678901234".
    const std::string targetNumber
        = trimmedRight(record.number.substr(std::min(section.numberDropped, record.number.size())));
    // Trimmed again because the cut can leave blanks at the end. "Ser zolty plastry A" and "Ser
    // zolty plastry B" both become "Ser zolty plastr".
    const std::string targetName = trimmedRight(name.substr(0, 16));
    // One of the two values is enough to keep the record; collisionsOf passes over the empty one.
    if (!targetNumber.empty() || !targetName.empty())
        kept_[index].push_back({record, targetNumber, targetName});
}

// What the field's use does to it, then its separator.
void Report::check(const FieldSpec& spec, const std::string& field, std::size_t column, const RecordSeen& record)
{
    switch (spec.use) {
    case Use::FirstNine:
        // "123456789," loses only its comma and gives no finding; "1234567890" loses the "0" and
        // does.
        if (!lostPast(spec, field, 9).empty())
            add({Kind::FieldCut,
                 record,
                 "",
                 field.substr(0, 9),
                 kNowhere,
                 {},
                 {{spec.name, static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(spec.width),
                   field}}});
        break;
    case Use::NumberStart: {
        const std::string start = field.substr(0, 2);
        // A prefix of zeros or blanks is merely counted; any other character in it is lost from
        // the number and gives a finding.
        if (start.find_first_not_of("0 ") != std::string::npos)
            add({Kind::CodeNumberCut, record, record.number, record.number.substr(start.size())});
        else if (!start.empty())
            count(Kind::CodeNumberZeros);
        break;
    }
    case Use::Name:
        if (!lostPast(spec, field, 16).empty())
            add({Kind::NameCut, record, record.name, trimmedRight(field.substr(0, 16))});
        break;
    case Use::Limit:
        // The line ended inside this field, which ShortLine has already reported.
        if (field.size() < 2)
            break;
        // The first column is not taken over, so it must be blank or zero. " 3," is counted and
        // becomes "4,"; "13," gives the same target but a finding, and so does " 8,", which is not
        // raised.
        if ((field[0] == ' ' || field[0] == '0') && field[1] >= '0' && field[1] <= '7')
            count(Kind::LimitRaised);
        else
            add({Kind::LimitNotDigit, record, field, limit(field)});
        break;
    case Use::PriceType:
        if (field.size() < spec.width)
            break;
        if (knownPriceType(field))
            count(Kind::PriceTypeTranslated);
        else
            add({Kind::PriceTypeUnknown, record, field, "Wp,"});
        break;
    case Use::Copied:
    case Use::Dropped: break;
    }
    // Reached for every use, so one field can give two findings. Price types and the fields cut to
    // nine have `separator` false, as their own cases deal with the last column.
    if (!spec.separator || field.size() < spec.width || field.back() == ',')
        return;
    // Names and limits get a comma of their own in the target, so the text is shown; a copied
    // field carries the wrong character along and needs none.
    const std::string target = spec.use == Use::Name ? name(field) : spec.use == Use::Limit ? limit(field) : "";
    add({Kind::SeparatorMisplaced,
         record,
         "",
         target,
         kNowhere,
         {},
         {{spec.name, static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(spec.width), field}}});
}

// A block runs from a line that holds something to the last such line
// before a line beginning "[" or the end; blank lines hold nothing.
void Report::skipped(const std::string& line, std::uint64_t number)
{
    if (isBlank(line))
        return;
    // A "[" line closes the block before it and then opens the next one itself.
    if (line[0] == '[')
        endOfSkipped();
    if (blockFirst_ == 0) {
        blockFirst_ = number;
        blockQuote_ = line.substr(0, kQuoted);
    }
    blockLast_ = number;
}

void Report::endOfSkipped()
{
    if (blockFirst_ == 0)
        return;
    add({Kind::SkippedLines,
         at(blockFirst_),
         blockQuote_,
         "",
         blockLast_ - blockFirst_ + 1,
         {},
         {},
         blockLast_ > blockFirst_ ? at(blockLast_) : RecordSeen{}});
    // Without this the next block would be joined to the one just reported.
    blockFirst_ = 0;
}

void Report::afterEnd(std::string_view source)
{
    const std::size_t end = source.find('\x1a');
    if (end == std::string_view::npos)
        return;
    const std::string after(source.substr(end + 1));
    if (after.find_first_not_of("\r\n\x1a") != std::string::npos)
        add({Kind::AfterEndOfFile, at(lineEndsIn(source.substr(0, end)) + 1), after.substr(0, kQuoted), "",
             after.size()});
}

// Each value held by two records or more, in the order of their first records.
void Report::collisionsOf(Kind kind, std::size_t section, std::string Kept::*value)
{
    const std::vector<Kept>& records = kept_[section];
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& key = records[i].*value;
        const auto sameBefore = [&](const Kept& other) { return other.*value == key; };
        // A value met earlier was dealt with at its first record; without this test three equal
        // values would be reported twice.
        if (key.empty()
            || std::any_of(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(i), sameBefore))
            continue;
        // The count starts at 1 for this record and the others are added below, so three equal
        // values give 3.
        FindingSeen finding{kind, records[i].record, key, "", 1};
        for (std::size_t j = i + 1; j < records.size(); ++j)
            if (records[j].*value == key)
                finding.others.push_back(records[j].record);
        finding.count += finding.others.size();
        if (!finding.others.empty())
            add(finding);
    }
}

void Report::collisions()
{
    for (std::size_t section = 0; section < std::size(kSections); ++section) {
        collisionsOf(kSections[section].numberCollision, section, &Kept::number);
        if (kSections[section].nameCollision)
            collisionsOf(*kSections[section].nameCollision, section, &Kept::name);
    }
}

} // namespace

Conversion convert(std::string_view source)
{
    Conversion result;
    Report report(result);
    const std::vector<std::string> lines = linesOf(source);
    // Index of the first line not yet taken; that line's number is next + 1.
    std::size_t next = 0;
    // The section line, its number and whether a section was entered with it.
    std::string sectionLine = lines.empty() ? "" : lines[next++].substr(0, 120);
    std::uint64_t sectionLineNumber = 1;
    // True when no section line is waiting to be reported, as in an empty source.
    bool used = lines.empty();
    for (std::size_t index = 0; index < std::size(kSections); ++index) {
        const Section& section = kSections[index];
        // The section line is kept and tried on the next entry, so "[Kaucj" after the groups
        // passes over the codes.
        if (sectionLine.substr(0, 6) != section.tag)
            continue;
        used = true;
        // The header comes from the table, not from the source line, and is written even when no
        // record follows.
        result.target += section.header + "\r\n";
        // Record lines up to the end of the file or up to the line whose
        // prefix ends the section; that line is the next section line.
        for (; next < lines.size(); ++next) {
            if (endsSection(section, lines[next])) {
                // The number is taken before next moves past the line, which must not be read as a
                // record of the next section.
                sectionLineNumber = next + 1;
                sectionLine = lines[next++].substr(0, 120);
                used = false;
                break;
            }
            result.target += section.line(fieldsOf(lines[next], section.fields)) + "\r\n";
            ++(result.*section.written);
            report.record(index, lines[next], next + 1);
        }
    }
    // This section line matched no entry. It is passed on before the lines after it, as it opens
    // their block.
    if (!used)
        report.skipped(sectionLine, sectionLineNumber);
    for (; next < lines.size(); ++next)
        report.skipped(lines[next], next + 1);
    // Closes a block that runs to the last line, which no later "[" line would do.
    report.endOfSkipped();
    report.afterEnd(source);
    report.collisions();
    return result;
}

std::string disagreement(std::string_view source, std::string_view target, const ctx::ConversionSummary& summary)
{
    const Conversion reference = convert(source);
    std::string differences;
    if (const std::string where = firstDifference(target, reference.target); !where.empty())
        differences += "target: " + where + "\n";
    const auto compare = [&](const char* section, std::uint64_t fast, std::uint64_t expected) {
        if (fast != expected)
            differences += std::string(section) + " lines: fast " + std::to_string(fast) + ", reference "
                + std::to_string(expected) + "\n";
    };
    compare("group", summary.groups, reference.groups);
    compare("code", summary.codes, reference.codes);
    compare("deposit", summary.deposits, reference.deposits);
    return differences;
}

std::string reportDisagreement(std::string_view source, const std::vector<FindingSeen>& findings,
                               const report::Counts& counts)
{
    const Conversion reference = convert(source);
    std::string differences;
    const auto shown = [](const auto found, const auto end) {
        std::ostringstream text;
        if (found != end)
            PrintTo(*found, &text);
        return escaped(text.str());
    };
    // With both ends given, mismatch stops at the shorter list. If one list is the beginning of
    // the other, just one iterator is at its end, and `shown` gives empty text for it.
    const auto [fast, expected]
        = std::mismatch(findings.begin(), findings.end(), reference.findings.begin(), reference.findings.end());
    if (fast != findings.end() || expected != reference.findings.end())
        differences += "finding " + std::to_string(fast - findings.begin()) + ":\n  fast:      "
            + shown(fast, findings.end()) + "\n  reference: " + shown(expected, reference.findings.end()) + "\n";
    // Compared separately, since kinds that are only counted never appear among the findings.
    for (std::size_t kind = 0; kind < report::kKindCount; ++kind)
        if (counts[kind] != reference.counts[kind])
            differences += std::string(report::kKinds[kind].id) + ": fast " + std::to_string(counts[kind])
                + ", reference " + std::to_string(reference.counts[kind]) + "\n";
    return differences;
}

} // namespace section_reference
