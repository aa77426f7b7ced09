#include "section_reference.h"

#include "first_difference.h"
#include "section_file.h"

#include <algorithm>
#include <vector>

namespace section_reference {
namespace {

using Fields = std::vector<std::string>;

// The source's lines: everything from the first Ctrl-Z on is no part of the
// file; LF, CR and CR LF each end one line; a last line may lack its end.
std::vector<std::string> linesOf(std::string_view source)
{
    source = source.substr(0, source.find('\x1a'));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '\r' && source[i] != '\n') {
            line += source[i];
            continue;
        }
        if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')
            ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The fields of a record line, `widths` characters each; a field that the
// line ends in is shorter, those after it empty.
Fields fieldsOf(const std::string& line, const std::vector<std::size_t>& widths)
{
    Fields fields;
    std::size_t column = 0;
    for (const std::size_t width : widths) {
        fields.push_back(line.substr(std::min(column, line.size()), width));
        column += width;
    }
    return fields;
}

std::string firstCharacters(const std::string& field, std::size_t count) { return field.substr(0, count); }

std::string name(const std::string& field) { return firstCharacters(field, 16) + ","; }

// Characters below "8" are raised by one, unless that would make a line
// feed, carriage return or Ctrl-Z of them; a field without a second
// character gives the comma alone.
std::string limit(const std::string& field)
{
    if (field.size() < 2)
        return ",";
    const auto character = static_cast<unsigned char>(field[1]);
    const unsigned raised = character < '8' ? character + 1 : character;
    const bool breaksTheFile = raised == '\n' || raised == '\r' || raised == 0x1a;
    return std::string(1, static_cast<char>(breaksTheFile ? character : raised)) + ",";
}

// Every code but the four known ones gives "Wp,".
std::string priceType(const std::string& code)
{
    if (code == "St," || code == "Za,")
        return "Pr,";
    return "Wp,";
}

std::string groupLine(const Fields& f)
{
    return f[0] + name(f[1]) + f[2] + f[3] + f[4] + limit(f[5]) + f[6] + f[7] + f[8] + firstCharacters(f[9], 9);
}

// The number is source columns 3 to 17: the prefix without its first two
// characters, then the whole second field.
std::string codeLine(const Fields& f)
{
    const std::string number = (f[0] + f[1]).substr(std::min<std::size_t>(2, f[0].size()));
    return number + name(f[2]) + f[3] + f[4] + priceType(f[5]) + f[6] + firstCharacters(f[7], 9);
}

std::string depositLine(const Fields& f) { return f[0] + f[1] + f[2] + f[3] + f[4] + firstCharacters(f[5], 9); }

struct Section {
    std::string tag; // the first six characters of its section line
    std::string header;
    std::vector<std::size_t> widths; // of the source record's fields
    std::vector<std::string> endingPrefixes;
    std::string (*line)(const Fields&);
    std::uint64_t Conversion::*written;
};

const Section kSections[] = {
    {"[Grupy",
     "[Grupy] Numer=1,2;Nazwa=4,16;VAT=21,1;Cena=23,9;RodzajSprz=33,2;Limit=36,1;LDW=38,13;LDI=52,9;LOW=62,13;"
     "LOI=76,9;",
     {3, 25, 2, 10, 3, 3, 14, 10, 14, 10, 3, 3, 1},
     {"[Ko", "[Ka"},
     groupLine,
     &Conversion::groups},
    {"[Kody]",
     "[Kody] Numer=1,14;Nazwa=16,16;Grupa=33,2;Cena=36,9;RodzajCeny=46,2;LDW=49,13;LDI=63,9;",
     {3, 14, 25, 3, 10, 3, 14, 10, 3, 2, 2, 10, 14, 9},
     {"[Ka"},
     codeLine,
     &Conversion::codes},
    {"[Kaucj",
     "[Kaucje] Numer=1,2;Cena=4,9;LDWw=14,13;LDIw=28,9;LDWz=38,13;LDIz=52,9;",
     {3, 10, 14, 10, 14, 10, 14, 10, 14, 10},
     {},
     depositLine,
     &Conversion::deposits},
};

bool endsSection(const Section& section, const std::string& line)
{
    const std::string prefix = line.substr(0, 3);
    return std::find(section.endingPrefixes.begin(), section.endingPrefixes.end(), prefix)
        != section.endingPrefixes.end();
}

} // namespace

Conversion convert(std::string_view source)
{
    Conversion result;
    const std::vector<std::string> lines = linesOf(source);
    std::size_t next = 0;
    std::string sectionLine = lines.empty() ? "" : lines[next++].substr(0, 120);
    for (const Section& section : kSections) {
        if (sectionLine.substr(0, 6) != section.tag)
            continue;
        result.target += section.header + "\r\n";
        // Record lines up to the end of the file or up to the line whose
        // prefix ends the section; that line is the next section line.
        for (; next < lines.size(); ++next) {
            if (endsSection(section, lines[next])) {
                sectionLine = lines[next++].substr(0, 120);
                break;
            }
            result.target += section.line(fieldsOf(lines[next], section.widths)) + "\r\n";
            ++(result.*section.written);
        }
    }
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

} // namespace section_reference
