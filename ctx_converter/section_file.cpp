#include "section_file.h"

#include "files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

namespace ctx {
namespace {

constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kEndOfFile = 26; // Ctrl-Z: nothing from it on belongs to the file

constexpr std::size_t kSectionLineLength = 120;
constexpr std::size_t kTagLength = 6;
constexpr std::size_t kPrefixWidth = 3;

// The Dorin-K61 file as characters (bytes), lines and fixed-width fields.
//
// It keeps the section line, which decides which section is entered (its
// first line at first, later the line that ended a section), and the line
// prefix, the first field of every record line, which tells where a section
// ends.
class SectionReader {
public:
    explicit SectionReader(ByteSource& source)
        : in_(source)
    {
        const std::string_view firstLine = readField(kSectionLineLength);
        sectionLine_.assign(firstLine);
        skipRestOfLine();
    }

    // Only the first six characters of the section line are compared.
    bool sectionLineOpens(std::string_view tag) const
    {
        return std::string_view(sectionLine_).substr(0, kTagLength) == tag;
    }

    // True when no character is left or the next one is Ctrl-Z.
    bool atEnd()
    {
        const int c = in_.peek();
        return c < 0 || c == kEndOfFile;
    }

    // The next `width` characters of the current line, fewer where the line,
    // the file or the data ends first; the line end itself is never taken.
    // The view holds until the next field is read. A field that lies whole in
    // the reader's buffer (nearly every one) is returned from there uncopied.
    std::string_view readField(std::size_t width)
    {
        if (plainBytesAhead() < width)
            return readCutField(width);
        const std::string_view field(in_.ahead().data(), width);
        take(width);
        return field;
    }

    std::string_view readLinePrefix()
    {
        const std::string_view prefix = readField(kPrefixWidth);
        std::copy(prefix.begin(), prefix.end(), linePrefix_.begin());
        prefixLength_ = prefix.size();
        return {linePrefix_.data(), prefixLength_};
    }

    // Takes the characters up to and including the next line end (CR LF is
    // one); stops before Ctrl-Z.
    void skipRestOfLine()
    {
        while (const std::size_t plain = plainBytesAhead())
            take(plain);
        const int c = in_.peek();
        if (c < 0 || c == kEndOfFile)
            return;
        in_.get();
        if (c == kCarriageReturn && in_.peek() == kLineFeed)
            in_.get();
    }

    // The line whose prefix ended a section becomes the section line: the
    // prefix and the rest of the line, 120 characters at most.
    void takeSectionLine()
    {
        sectionLine_.assign(linePrefix_.data(), prefixLength_);
        sectionLine_.append(readField(kSectionLineLength - prefixLength_));
        skipRestOfLine();
    }

private:
    // A field that a line end, Ctrl-Z or the end of the data cuts short, or
    // that goes on in the next buffer: gathered piece by piece.
    std::string_view readCutField(std::size_t width)
    {
        std::size_t length = 0;
        while (length < width) {
            const std::string_view run = in_.ahead().substr(0, std::min(plainBytesAhead(), width - length));
            if (run.empty())
                break; // a line end, Ctrl-Z or the end of the data
            take(run.size());
            std::copy_n(run.data(), run.size(), field_.data() + length);
            length += run.size();
        }
        return {field_.data(), length};
    }

    // How many bytes ahead in the reader's buffer hold no line end and no
    // Ctrl-Z. Found with memchr over a stretch longer than any record line,
    // once a line, instead of a test of every byte of every field.
    std::size_t plainBytesAhead() { return plainAhead_ > 0 ? plainAhead_ : findPlainBytes(); }

    std::size_t findPlainBytes()
    {
        std::string_view plain = in_.ahead().substr(0, kScanStretch);
        for (const char stop : {char(kCarriageReturn), char(kLineFeed), char(kEndOfFile)})
            if (const void* found = std::memchr(plain.data(), stop, plain.size()))
                plain = plain.substr(0, static_cast<std::size_t>(static_cast<const char*>(found) - plain.data()));
        plainAhead_ = plain.size();
        return plainAhead_;
    }

    void take(std::size_t count)
    {
        in_.skip(count);
        plainAhead_ -= count;
    }

    static constexpr std::size_t kScanStretch = 256;

    BufferedReader in_;
    std::string sectionLine_;
    std::array<char, kPrefixWidth> linePrefix_{};
    std::size_t prefixLength_ = 0;
    std::array<char, kSectionLineLength> field_{};
    std::size_t plainAhead_ = 0; // bytes known to need no scan, from the reader's position
};

// What becomes of a source field in the target line.
enum class Keep {
    All,         // the field as read, its separator included
    First,       // its first `count` characters
    AllButFirst, // what follows its first `count` characters
    Name,        // its first `count` characters, then ","
    Limit,       // the group's limit character, then ","
    PriceType,   // the Dorin-K63 price type for the Dorin-K61 code
    Nothing,     // read and dropped: the Dorin-K63 has no place for it
};

struct Field {
    std::size_t width;
    Keep keep;
    std::size_t count = 0;
};

// 13 fields, 101 characters -> 10 fields, 84 characters.
constexpr Field kGroupLayout[] = {
    {3, Keep::All},        // Numer
    {25, Keep::Name, 16},  // Nazwa
    {2, Keep::All},        // VAT
    {10, Keep::All},       // Cena
    {3, Keep::All},        // RodzajSprz
    {3, Keep::Limit},      // Limit
    {14, Keep::All},       // LDW
    {10, Keep::All},       // LDI
    {14, Keep::All},       // LOW
    {10, Keep::First, 9},  // LOI
    {3, Keep::Nothing},
    {3, Keep::Nothing},
    {1, Keep::Nothing},
};

// 14 fields, 122 characters -> 7 fields, 71 characters. The number is source
// columns 3 to 17: the last character of the prefix and the whole second field.
constexpr Field kCodeLayout[] = {
    {3, Keep::AllButFirst, 2}, // Numer, first character
    {14, Keep::All},           // Numer, the rest with its separator
    {25, Keep::Name, 16},      // Nazwa
    {3, Keep::All},            // Grupa
    {10, Keep::All},           // Cena
    {3, Keep::PriceType},      // RodzajCeny
    {14, Keep::All},           // LDW
    {10, Keep::First, 9},      // LDI
    {3, Keep::Nothing},
    {2, Keep::Nothing},
    {2, Keep::Nothing},
    {10, Keep::Nothing},
    {14, Keep::Nothing},
    {9, Keep::Nothing},
};

// 10 fields, 109 characters -> 6 fields, 60 characters.
constexpr Field kDepositLayout[] = {
    {3, Keep::All},       // Numer
    {10, Keep::All},      // Cena
    {14, Keep::All},      // LDWw
    {10, Keep::All},      // LDIw
    {14, Keep::All},      // LDWz
    {10, Keep::First, 9}, // LDIz
    {14, Keep::Nothing},
    {10, Keep::Nothing},
    {14, Keep::Nothing},
    {10, Keep::Nothing},
};

struct PriceType {
    std::string_view k61;
    std::string_view k63;
};

constexpr PriceType kPriceTypes[] = {{"Ot,", "Wp,"}, {"St,", "Pr,"}, {"Do,", "Wp,"}, {"Za,", "Pr,"}};
// For any other code, so that every code line gets a price type of its own.
constexpr std::string_view kUnknownPriceType = "Wp,";

constexpr std::string_view kGroupEnds[] = {"[Ko", "[Ka"};
constexpr std::string_view kCodeEnds[] = {"[Ka"};

struct Section {
    std::string_view tag;                              // first six characters of its section line
    std::string_view header;                           // the Dorin-K63 layout line
    std::span<const Field> layout;                     // the first field is the line prefix
    std::span<const std::string_view> endingPrefixes;  // none: the section ends with the file
    std::uint64_t ConversionSummary::*linesWritten;
};

// In the order in which they are looked for, once each.
constexpr Section kSections[] = {
    {"[Grupy",
     "[Grupy] Numer=1,2;Nazwa=4,16;VAT=21,1;Cena=23,9;RodzajSprz=33,2;Limit=36,1;LDW=38,13;LDI=52,9;"
     "LOW=62,13;LOI=76,9;",
     kGroupLayout, kGroupEnds, &ConversionSummary::groups},
    {"[Kody]", "[Kody] Numer=1,14;Nazwa=16,16;Grupa=33,2;Cena=36,9;RodzajCeny=46,2;LDW=49,13;LDI=63,9;",
     kCodeLayout, kCodeEnds, &ConversionSummary::codes},
    {"[Kaucj", "[Kaucje] Numer=1,2;Cena=4,9;LDWw=14,13;LDIw=28,9;LDWz=38,13;LDIz=52,9;", kDepositLayout, {},
     &ConversionSummary::deposits},
};

static_assert(std::all_of(std::begin(kSections), std::end(kSections),
                          [](const Section& section) { return section.layout.front().width == kPrefixWidth; }),
              "every record starts with the line prefix");

// The fields that no target column takes come last in every layout, so the
// reading of a record can stop at the last field carried: skipping the rest
// of the line then passes over the dropped ones just as reading them would,
// since no field reaches past its line.
constexpr bool droppedFieldsComeLast(std::span<const Field> layout)
{
    const auto dropped = [](const Field& field) { return field.keep == Keep::Nothing; };
    return std::all_of(std::find_if(layout.begin(), layout.end(), dropped), layout.end(), dropped);
}
static_assert(std::all_of(std::begin(kSections), std::end(kSections),
                          [](const Section& section) { return droppedFieldsComeLast(section.layout); }),
              "dropped fields only at the end of a record");

// The second character of the field, raised by one below "8" ("0" to "7"
// become "1" to "8"), then ",". A tab, form feed or byte 25 raised would be a
// line feed, carriage return or Ctrl-Z, which would break the target's lines
// or end it for its reader; those stay as they are. A field too short to hold
// the character gives the comma alone.
void writeLimit(std::string_view field, BufferedWriter& out)
{
    if (field.size() >= 2) {
        const auto c = static_cast<unsigned char>(field[1]);
        const unsigned raised = c < '8' ? c + 1u : c;
        const bool breaksLines = raised == kLineFeed || raised == kCarriageReturn || raised == kEndOfFile;
        out.put(static_cast<char>(breaksLines ? c : raised));
    }
    out.put(',');
}

// The codes and prefixes compared on every line are three characters;
// compared here in place, where std::string_view's == calls memcmp for each.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

std::string_view priceTypeFor(std::string_view code)
{
    for (const PriceType& type : kPriceTypes)
        if (sameText(code, type.k61))
            return type.k63;
    return kUnknownPriceType;
}

void writeField(const Field& field, std::string_view value, BufferedWriter& out)
{
    switch (field.keep) {
    case Keep::All: out.write(value); break;
    case Keep::First: out.write(value.substr(0, field.count)); break;
    case Keep::AllButFirst: out.write(value.substr(std::min(field.count, value.size()))); break;
    case Keep::Name:
        out.write(value.substr(0, field.count));
        out.put(',');
        break;
    case Keep::Limit: writeLimit(value, out); break;
    case Keep::PriceType: out.write(priceTypeFor(value)); break;
    case Keep::Nothing: break;
    }
}

bool endsSection(const Section& section, std::string_view prefix)
{
    return std::any_of(section.endingPrefixes.begin(), section.endingPrefixes.end(),
                       [prefix](std::string_view ending) { return sameText(prefix, ending); });
}

// Writes one target line per record line until the file ends or a line
// prefix ends the section; that line then becomes the section line.
void convertRecords(const Section& section, SectionReader& in, BufferedWriter& out, std::uint64_t& linesWritten)
{
    while (!in.atEnd()) {
        const std::string_view prefix = in.readLinePrefix();
        if (endsSection(section, prefix)) {
            in.takeSectionLine();
            return;
        }
        writeField(section.layout.front(), prefix, out);
        for (const Field& field : section.layout.subspan(1)) {
            if (field.keep == Keep::Nothing)
                break; // the rest of the record is dropped
            writeField(field, in.readField(field.width), out);
        }
        in.skipRestOfLine();
        out.write("\r\n");
        ++linesWritten;
    }
}

// Length of the UTF-8 sequence at `text[at]`; a byte that starts no complete
// sequence counts as one character.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    if (at + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

} // namespace

std::string targetNameFor(const std::string& sourceName)
{
    constexpr std::size_t kDropped = 4;
    std::array<std::size_t, kDropped> lastStarts{}; // where the last four characters begin, round robin
    std::size_t characters = 0;
    for (std::size_t at = 0; at < sourceName.size(); at += characterLength(sourceName, at))
        lastStarts[characters++ % kDropped] = at;
    const std::size_t kept = characters < kDropped ? 0 : lastStarts[characters % kDropped];
    return sourceName.substr(0, kept) + "_K63.ctx";
}

ConversionSummary convertSections(ByteSource& source, ByteSink& target)
{
    SectionReader in(source);
    BufferedWriter out(target);
    ConversionSummary summary;
    for (const Section& section : kSections) {
        if (!in.sectionLineOpens(section.tag))
            continue;
        out.write(section.header);
        out.write("\r\n");
        convertRecords(section, in, out, summary.*section.linesWritten);
    }
    out.flush();
    return summary;
}

ConversionSummary convertSectionFile(const std::string& sourcePath, std::string& targetFileName)
{
    InputFile source(sourcePath);
    targetFileName = targetNameFor(sourcePath);
    SafeOutputFile target(targetFileName, source);
    const ConversionSummary summary = convertSections(source, target);
    source.close();
    target.commit();
    return summary;
}

} // namespace ctx
