#include "section_file.h"

#include "byte_blocks.h"
#include "files.h"
#include "report/collision_index.h"
#include "report/findings.h"
#include "report/record_store.h"
#include "report/text.h"
#include "section_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace ctx {
namespace {

using report::Kind;

constexpr std::size_t kPrefixWidth = 3;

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
    {3, Keep::All},       // Numer
    {25, Keep::Name, 16}, // Nazwa
    {2, Keep::All},       // VAT
    {10, Keep::All},      // Cena
    {3, Keep::All},       // RodzajSprz
    {3, Keep::Limit},     // Limit
    {14, Keep::All},      // LDW
    {10, Keep::All},      // LDI
    {14, Keep::All},      // LOW
    {10, Keep::First, 9}, // LOI
    {3, Keep::Nothing},   {3, Keep::Nothing}, {1, Keep::Nothing},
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
    {14, Keep::Nothing},  {10, Keep::Nothing}, {14, Keep::Nothing}, {10, Keep::Nothing},
};

// A text of at most three characters held as one number, its length
// included: the codes and line prefixes compared on every line then compare
// at once instead of character by character.
class ShortText {
public:
    static constexpr std::size_t kLongest = 3;

    // Characters past the third are not held: a field read as a short text
    // is never wider (checked below).
    explicit constexpr ShortText(std::string_view text)
        : packed_(static_cast<std::uint32_t>(text.size()) << 24)
    {
        if (!text.empty())
            packed_ |= static_cast<unsigned char>(text[0]);
        if (text.size() > 1)
            packed_ |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8;
        if (text.size() > 2)
            packed_ |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16;
    }
    template <std::size_t kSize>
    consteval ShortText(const char (&text)[kSize])
        : ShortText(std::string_view(text, kSize - 1))
    {
        static_assert(kSize - 1 <= kLongest, "a short text has three characters at most");
    }
    constexpr bool operator==(const ShortText&) const = default;

private:
    std::uint32_t packed_;
};

struct PriceType {
    ShortText k61;
    std::string_view k63;
};

constexpr PriceType kPriceTypes[] = {{"Ot,", "Wp,"}, {"St,", "Pr,"}, {"Do,", "Wp,"}, {"Za,", "Pr,"}};
// For any other code, so that every code line gets a price type of its own.
constexpr std::string_view kUnknownPriceType = "Wp,";

constexpr ShortText kGroupEnds[] = {"[Ko", "[Ka"};
constexpr ShortText kCodeEnds[] = {"[Ka"};

struct Section {
    std::string_view tag;                      // first six characters of its section line
    std::string_view header;                   // the Dorin-K63 layout line
    std::span<const Field> layout;             // the first field is the line prefix
    std::span<const ShortText> endingPrefixes; // none: the section ends with the file
    std::uint64_t ConversionSummary::*linesWritten;
    // For the report: what a record is, how many source columns its number
    // takes (its separator not counted), and the kinds of its collisions.
    report::RecordType type;
    std::size_t numberWidth;
    report::Kind numberCollision;
    std::optional<report::Kind> nameCollision; // none: the record has no name
};

// In the order in which they are looked for, once each.
constexpr Section kSections[] = {
    {"[Grupy",
     "[Grupy] Numer=1,2;Nazwa=4,16;VAT=21,1;Cena=23,9;RodzajSprz=33,2;Limit=36,1;LDW=38,13;LDI=52,9;"
     "LOW=62,13;LOI=76,9;",
     kGroupLayout, kGroupEnds, &ConversionSummary::groups, report::RecordType::Group, 2,
     report::Kind::GroupNumberCollision, report::Kind::GroupNameCollision},
    {"[Kody]", "[Kody] Numer=1,14;Nazwa=16,16;Grupa=33,2;Cena=36,9;RodzajCeny=46,2;LDW=49,13;LDI=63,9;",
     kCodeLayout, kCodeEnds, &ConversionSummary::codes, report::RecordType::Code, 16,
     report::Kind::CodeNumberCollision, report::Kind::CodeNameCollision},
    {"[Kaucj",
     "[Kaucje] Numer=1,2;Cena=4,9;LDWw=14,13;LDIw=28,9;LDWz=38,13;LDIz=52,9;",
     kDepositLayout,
     {},
     &ConversionSummary::deposits,
     report::RecordType::Deposit,
     2,
     report::Kind::DepositNumberCollision,
     std::nullopt},
};

static_assert(std::all_of(std::begin(kSections), std::end(kSections),
                          [](const Section& section) { return section.layout.front().width == kPrefixWidth; }),
              "every record starts with the line prefix");

constexpr bool priceCodesAreShort(const Section& section)
{
    return std::all_of(section.layout.begin(), section.layout.end(), [](const Field& field) {
        return field.keep != Keep::PriceType || field.width <= ShortText::kLongest;
    });
}
static_assert(kPrefixWidth <= ShortText::kLongest
                  && std::all_of(std::begin(kSections), std::end(kSections), priceCodesAreShort),
              "the prefixes and price codes compared are short texts");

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

constexpr std::size_t carriedWidth(std::span<const Field> layout)
{
    std::size_t width = 0;
    for (const Field& field : layout)
        if (field.keep != Keep::Nothing)
            width += field.width;
    return width;
}
static_assert(kSectionLineLength <= kLineWindow
                  && std::all_of(std::begin(kSections), std::end(kSections),
                                 [](const Section& section) {
                                     return carriedWidth(section.layout) <= kLineWindow;
                                 }),
              "every field carried lies within the window of its line");

// Every carried field writes at most its width or a price type's three
// characters, and a comma; the line then ends in CR LF.
constexpr std::size_t longestTargetLine(std::span<const Field> layout)
{
    std::size_t length = 2;
    for (const Field& field : layout)
        if (field.keep != Keep::Nothing)
            length += std::max<std::size_t>(field.width, 3) + 1;
    return length;
}
constexpr std::size_t kTargetLineRoom = 512;
static_assert(std::all_of(std::begin(kSections), std::end(kSections),
                          [](const Section& section) {
                              return longestTargetLine(section.layout) <= kTargetLineRoom;
                          }),
              "every target line fits the room taken for it");

// One target line, written in place into the writer's buffer: a line's
// fields cost a few moves each instead of a call of memcpy and a test for
// room each.
class TargetLine {
public:
    explicit TargetLine(BufferedWriter& out)
        : out_(out)
        , start_(out.room(kTargetLineRoom))
        , end_(start_)
    {
    }

    void put(char byte) { *end_++ = byte; }
    // The compiler's own copy, not the C library's: with _FORTIFY_SOURCE the
    // library's memcpy is a checking wrapper that the compiler does not turn
    // into a few moves, and that checks nothing here (the room's size is not
    // known where the copy is made); the bound is kept by longestTargetLine.
    static void copy(char* to, const char* from, std::size_t n) { __builtin_memcpy(to, from, n); }
    // Fields are short: two fixed-size copies, overlapping where needed,
    // cover any length from their size up to twice it.
    void write(std::string_view bytes)
    {
        const char* from = bytes.data();
        const std::size_t n = bytes.size();
        if (n > 32) // never more than the line's room (see longestTargetLine): the bound says so to the compiler
            copy(end_, from, std::min(n, kTargetLineRoom));
        else if (n >= 16)
            copyOverlapping<16>(from, n);
        else if (n >= 8)
            copyOverlapping<8>(from, n);
        else if (n >= 4)
            copyOverlapping<4>(from, n);
        else if (n > 0) { // one, two or three bytes: first, middle and last
            end_[0] = from[0];
            end_[n / 2] = from[n / 2];
            end_[n - 1] = from[n - 1];
        }
        end_ += n;
    }
    // Hands the line to the writer.
    void finish() { out_.advance(static_cast<std::size_t>(end_ - start_)); }

private:
    template <std::size_t kSize>
    void copyOverlapping(const char* from, std::size_t n)
    {
        copy(end_, from, kSize);
        copy(end_ + n - kSize, from + n - kSize, kSize);
    }

    BufferedWriter& out_;
    char* start_;
    char* end_;
};

// The second character of the field, raised by one below "8" ("0" to "7"
// become "1" to "8"), then ",". A tab, form feed or byte 25 raised would be a
// line feed, carriage return or Ctrl-Z, which would break the target's lines
// or end it for its reader; those stay as they are. A field too short to hold
// the character gives the comma alone.
char limitFor(char held)
{
    const auto c = static_cast<unsigned char>(held);
    const unsigned raised = c < '8' ? c + 1u : c;
    const bool breaksLines = raised == kLineFeed || raised == kCarriageReturn || raised == kEndOfFile;
    return static_cast<char>(breaksLines ? c : raised);
}

void writeLimit(std::string_view field, TargetLine& out)
{
    if (field.size() >= 2)
        out.put(limitFor(field[1]));
    out.put(',');
}

// Inline, so that the conversion keeps it in its loop over the code lines
// although the report's checks call it too.
inline const PriceType* knownPriceType(std::string_view code)
{
    const ShortText packed(code);
    for (const PriceType& type : kPriceTypes)
        if (packed == type.k61)
            return &type;
    return nullptr;
}

std::string_view priceTypeFor(std::string_view code)
{
    const PriceType* type = knownPriceType(code);
    return type ? type->k63 : kUnknownPriceType;
}

// A template on the field, so that the choice below is made when compiling.
template <Field kField>
void writeField(std::string_view value, TargetLine& out)
{
    switch (kField.keep) {
    case Keep::All: out.write(value); break;
    case Keep::First: out.write(value.substr(0, kField.count)); break;
    case Keep::AllButFirst: out.write(value.substr(std::min(kField.count, value.size()))); break;
    case Keep::Name:
        out.write(value.substr(0, kField.count));
        out.put(',');
        break;
    case Keep::Limit: writeLimit(value, out); break;
    case Keep::PriceType: out.write(priceTypeFor(value)); break;
    case Keep::Nothing: break;
    }
}

bool endsSection(const Section& section, std::string_view prefix)
{
    const ShortText packed(prefix);
    for (const ShortText ending : section.endingPrefixes)
        if (packed == ending)
            return true;
    return false;
}

// The field at `offset` of a line: `width` characters, fewer where the line
// ends first.
std::string_view fieldAt(std::string_view line, std::size_t offset, std::size_t width)
{
    return line.substr(std::min(offset, line.size()), width);
}

// The fields a record carries: those before the first one dropped.
constexpr std::size_t carriedFields(std::span<const Field> layout)
{
    return static_cast<std::size_t>(
        std::find_if(layout.begin(), layout.end(), [](const Field& field) { return field.keep == Keep::Nothing; })
        - layout.begin());
}

// Where field `index` starts in its line.
constexpr std::size_t offsetOf(std::span<const Field> layout, std::size_t index)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; i < index; ++i)
        offset += layout[i].width;
    return offset;
}

// Field kIndex of section kSection's layout, cut from its line: with
// kWholeLine (the line holds every field carried) at its full width.
template <std::size_t kSection, std::size_t kIndex, bool kWholeLine>
std::string_view fieldOf(std::string_view line)
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    constexpr std::size_t offset = offsetOf(layout, kIndex);
    if constexpr (kWholeLine)
        return {line.data() + offset, layout[kIndex].width};
    else
        return fieldAt(line, offset, layout[kIndex].width);
}

template <std::size_t kSection, bool kWholeLine, std::size_t kIndex>
void writeFieldOf(std::string_view line, TargetLine& target)
{
    constexpr Field field = kSections[kSection].layout[kIndex];
    constexpr std::size_t offset = offsetOf(kSections[kSection].layout, kIndex);
    const std::string_view value
        = kWholeLine ? std::string_view(line.data() + offset, field.width) : fieldAt(line, offset, field.width);
    writeField<field>(value, target);
}

// Writes the carried fields of one record line, as the layout of section
// kSection says. One call per field, unrolled by the fold over their indices
// where a loop would go: each field's kind, place and width are then
// constants when compiled, so nothing is chosen per field while converting,
// and a line that holds all its fields (nearly every line) is copied in moves
// of fixed sizes.
template <std::size_t kSection, std::size_t... kField>
void writeFields(std::string_view line, TargetLine& target, std::index_sequence<kField...>)
{
    if (line.size() >= carriedWidth(kSections[kSection].layout))
        (writeFieldOf<kSection, true, kField>(line, target), ...);
    else
        (writeFieldOf<kSection, false, kField>(line, target), ...);
}

// ---------------------------------------------------------------------------
// The report: each record line checked against its layout, as the
// conversion passes it.

// What an empty field holds: spaces, zeros, full stops and commas.
bool isEmptyFieldCharacter(char c) { return c == ' ' || c == '0' || c == '.' || c == ','; }

// Whether any of the 8 bytes of `word` is other than what an empty field
// holds: for each of the four characters, the bytes equal to it become zero
// and are marked by their high bit; data is a byte no character marked.
bool wordHoldsData(std::uint64_t word)
{
    constexpr std::uint64_t kEachByte = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F * kEachByte;
    const auto zeroBytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    const auto equalTo = [&](char c) { return zeroBytes(word ^ (static_cast<unsigned char>(c) * kEachByte)); };
    return (equalTo(' ') | equalTo('0') | equalTo('.') | equalTo(',')) != 0x80 * kEachByte;
}

#if defined(__SSE2__) || defined(_M_X64)
bool blockHoldsData(const char* bytes)
{
    const __m128i block = loadBlock(bytes);
    const __m128i empty = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(block, _mm_set1_epi8('0'))),
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('.')), _mm_cmpeq_epi8(block, _mm_set1_epi8(','))));
    return _mm_movemask_epi8(empty) != 0xFFFF;
}
#endif

// Whether a dropped piece of a line holds data: anything but what an empty
// field holds. Tested in blocks of 16 bytes or words of 8, the last one
// overlapping the one before where the length is no multiple of it.
bool holdsData(std::string_view text)
{
    const char* const bytes = text.data();
    const std::size_t n = text.size();
#if defined(__SSE2__) || defined(_M_X64)
    if (n >= kBlock) {
        for (std::size_t at = 0; at + kBlock < n; at += kBlock)
            if (blockHoldsData(bytes + at))
                return true;
        return blockHoldsData(bytes + n - kBlock);
    }
#endif
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    const auto wordAt = [&](std::size_t at) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, kWord);
        return word;
    };
    if (n >= kWord) {
        for (std::size_t at = 0; at + kWord < n; at += kWord)
            if (wordHoldsData(wordAt(at)))
                return true;
        return wordHoldsData(wordAt(n - kWord));
    }
    return !std::all_of(text.begin(), text.end(), isEmptyFieldCharacter);
}

// A field's value without its separator, the comma in its last column.
std::string_view withoutSeparator(std::string_view field, std::size_t width)
{
    return field.size() == width && field.back() == ',' ? field.substr(0, width - 1) : field;
}

// Whether what a field loses past its first `count` characters holds more
// than spaces and the field's separator.
bool cutLoses(std::string_view field, std::size_t count, std::size_t width)
{
    return !report::trimmedRight(withoutSeparator(field, width).substr(std::min(count, field.size()))).empty();
}

// The characters the target takes from a record line: up to the last one
// of the last field it carries.
constexpr std::size_t takenWidth(std::span<const Field> layout)
{
    const std::size_t last = carriedFields(layout) - 1;
    return offsetOf(layout, last) + (layout[last].keep == Keep::First ? layout[last].count : layout[last].width);
}

constexpr std::size_t layoutWidth(std::span<const Field> layout) { return offsetOf(layout, layout.size()); }

// The field whose first characters are the record's name; layout.size()
// where it has none.
constexpr std::size_t nameField(std::span<const Field> layout)
{
    return static_cast<std::size_t>(
        std::find_if(layout.begin(), layout.end(), [](const Field& field) { return field.keep == Keep::Name; })
        - layout.begin());
}

// At most this much of a line is quoted in a finding.
constexpr std::size_t kShownLength = 60;

// What a record line longer than the line window holds past it.
struct LineRest {
    std::uint64_t length = 0;
    bool holdsData = false;
};

// "kol. 88-89" or "kol. 101": source columns, counted from 1.
void addColumns(report::Text& text, std::size_t offset, std::size_t width)
{
    text.add("kol. ").number(static_cast<std::int64_t>(offset + 1));
    if (width > 1)
        text.add('-').number(static_cast<std::int64_t>(offset + width));
}

// The number and name as the target holds them, compared for collisions:
// the number without the columns the layout drops, the name cut as the
// layout cuts it, both without the spaces at their end.
template <std::size_t kDropped>
std::string_view targetNumberOf(std::string_view number, std::string_view, std::string_view)
{
    return report::trimmedRight(number.substr(std::min(kDropped, number.size())));
}

template <std::size_t kKept>
std::string_view targetNameOf(std::string_view, std::string_view name, std::string_view)
{
    return report::trimmedRight(name.substr(0, kKept));
}

// The columns at the start of a record's number that the target drops.
constexpr std::size_t droppedNumberColumns(const Section& section)
{
    const Field& prefix = section.layout.front();
    return prefix.keep == Keep::AllButFirst ? prefix.count : 0;
}

template <std::size_t kSection>
constexpr std::size_t nameCharactersKept()
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    if constexpr (nameField(layout) < layout.size())
        return layout[nameField(layout)].count;
    else
        return 0;
}

// The values of a record of section kSection that are compared for collisions.
template <std::size_t kSection>
constexpr report::CollisionIndex::KeyOf kNumberKey = targetNumberOf<droppedNumberColumns(kSections[kSection])>;
template <std::size_t kSection>
constexpr report::CollisionIndex::KeyOf kNameKey = targetNameOf<nameCharactersKept<kSection>()>;

class SectionFindings {
public:
    explicit SectionFindings(report::FindingSink& sink)
        : sink_(sink)
    {
        makeIndexes(std::make_index_sequence<std::size(kSections)>());
    }

    // One record line of section kSection, read as `line` (the window of
    // it) at line number `lineNumber`.
    template <std::size_t kSection>
    void record(std::string_view line, std::uint64_t lineNumber, const LineRest& rest);

    // What follows where the reading stopped: the lines no section reads,
    // and the bytes after a Ctrl-Z.
    void readOn(SectionReader& in);

    void reportCollisions()
    {
        for (std::size_t section = 0; section < std::size(kSections); ++section) {
            numbers_[section]->report(store_, sink_);
            if (names_[section])
                names_[section]->report(store_, sink_);
        }
    }

private:
    template <std::size_t... kSection>
    void makeIndexes(std::index_sequence<kSection...>)
    {
        (numbers_[kSection].emplace(kSections[kSection].numberCollision, kNumberKey<kSection>), ...);
        (makeNameIndex<kSection>(), ...);
    }
    template <std::size_t kSection>
    void makeNameIndex()
    {
        if constexpr (kSections[kSection].nameCollision)
            names_[kSection].emplace(*kSections[kSection].nameCollision, kNameKey<kSection>);
    }

    void add(Kind kind, const report::RecordRef& record, std::string_view source = {},
             std::string_view target = {}, std::uint64_t count = report::kNowhere)
    {
        sink_.add({.kind = kind, .record = record, .source = source, .target = target, .count = count});
    }

    template <std::size_t kSection, bool kWholeLine>
    void check(std::string_view line, std::uint64_t lineNumber, const LineRest& rest);

    template <std::size_t kSection, bool kWholeLine>
    static report::RecordRef recordOf(std::string_view line, std::uint64_t lineNumber);

    template <std::size_t kSection, bool kWholeLine, std::size_t... kField>
    void checkFields(std::string_view line, const report::RecordRef& record, std::index_sequence<kField...>)
    {
        (checkField<kSection, kField, kWholeLine>(line, record), ...);
    }

    template <std::size_t kSection, std::size_t kIndex, bool kWholeLine>
    void checkField(std::string_view line, const report::RecordRef& record);

    template <std::size_t kSection>
    void checkDroppedFields(std::string_view line, const report::RecordRef& record, const LineRest& rest);

    // A record none of whose values the target holds cannot collide, and
    // is not kept.
    template <std::size_t kSection>
    void keepForCollisions(const report::RecordRef& record)
    {
        const std::string_view number = kNumberKey<kSection>(record.number, record.name, {});
        const std::string_view name = kNameKey<kSection>(record.number, record.name, {});
        if (number.empty() && name.empty())
            return;
        const report::RecordStore::Id id = store_.add(record);
        numbers_[kSection]->add(number, id);
        if constexpr (kSections[kSection].nameCollision)
            names_[kSection]->add(name, id);
    }

    void skippedLines(std::uint64_t lineNumber, std::string_view firstLine, std::uint64_t lines)
    {
        report::RecordRef place;
        place.line = lineNumber;
        add(Kind::SkippedLines, place, firstLine, {}, lines);
    }

    report::FindingSink& sink_;
    report::RecordStore store_;
    std::array<std::optional<report::CollisionIndex>, std::size(kSections)> numbers_;
    std::array<std::optional<report::CollisionIndex>, std::size(kSections)> names_;
};

template <std::size_t kSection, bool kWholeLine>
report::RecordRef SectionFindings::recordOf(std::string_view line, std::uint64_t lineNumber)
{
    constexpr const Section& section = kSections[kSection];
    report::RecordRef record;
    record.type = section.type;
    record.line = lineNumber;
    record.number = line.substr(0, section.numberWidth);
    constexpr std::size_t name = nameField(section.layout);
    if constexpr (name < section.layout.size())
        record.name = report::trimmedRight(
            withoutSeparator(fieldOf<kSection, name, kWholeLine>(line), section.layout[name].width));
    return record;
}

// A line that holds every field carried (nearly every line) has each at a
// fixed place: its checks then compare bytes at fixed offsets.
template <std::size_t kSection>
void SectionFindings::record(std::string_view line, std::uint64_t lineNumber, const LineRest& rest)
{
    if (line.size() >= carriedWidth(kSections[kSection].layout))
        check<kSection, true>(line, lineNumber, rest);
    else
        check<kSection, false>(line, lineNumber, rest);
}

template <std::size_t kSection, bool kWholeLine>
void SectionFindings::check(std::string_view line, std::uint64_t lineNumber, const LineRest& rest)
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    const report::RecordRef record = recordOf<kSection, kWholeLine>(line, lineNumber);
    // A line that opens a section here is no record; what its fields
    // became says nothing more.
    if (!line.empty() && line.front() == '[') {
        add(Kind::SectionLineAsRecord, record, line.substr(0, kShownLength));
        return;
    }
    constexpr std::size_t kTaken = takenWidth(layout);
    if (line.size() < kTaken)
        add(Kind::ShortLine, record, {}, {}, line.size());
    checkFields<kSection, kWholeLine>(line, record, std::make_index_sequence<carriedFields(layout)>());
    checkDroppedFields<kSection>(line, record, rest);
    keepForCollisions<kSection>(record);
}

// What the field's Keep does to it, where that is no copy of it as it is.
// A field that the line cuts short is left to the short line's finding
// where its check would only see that.
template <std::size_t kSection, std::size_t kIndex, bool kWholeLine>
void SectionFindings::checkField(std::string_view line, const report::RecordRef& record)
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    constexpr Field field = layout[kIndex];
    constexpr std::size_t offset = offsetOf(layout, kIndex);
    const std::string_view value = fieldOf<kSection, kIndex, kWholeLine>(line);
    switch (field.keep) {
    case Keep::All:
    case Keep::Nothing: break;
    case Keep::First:
        if (cutLoses(value, field.count, field.width)) {
            report::Text held;
            addColumns(held, offset, field.width);
            held.add(": ").add(value);
            add(Kind::FieldCut, record, held.view(), value.substr(0, field.count));
        }
        break;
    case Keep::AllButFirst: {
        const std::string_view dropped = value.substr(0, std::min(field.count, value.size()));
        if (std::all_of(dropped.begin(), dropped.end(), [](char c) { return c == '0' || c == ' '; })) {
            if (!dropped.empty())
                sink_.count(Kind::CodeNumberZeros);
        } else {
            add(Kind::CodeNumberCut, record, record.number, record.number.substr(dropped.size()));
        }
        break;
    }
    case Keep::Name:
        if (cutLoses(value, field.count, field.width))
            add(Kind::NameCut, record, record.name, report::trimmedRight(value.substr(0, field.count)));
        break;
    case Keep::Limit: {
        if (value.size() < 2)
            break;
        const bool digit = (value[0] == ' ' || value[0] == '0') && value[1] >= '0' && value[1] <= '7'
            && (value.size() < 3 || value[2] == ',' || value[2] == ' ');
        if (digit) {
            sink_.count(Kind::LimitRaised);
        } else {
            const char written[] = {limitFor(value[1]), ','};
            add(Kind::LimitNotDigit, record, value, {written, sizeof written});
        }
        break;
    }
    case Keep::PriceType:
        if (value.size() < field.width)
            break;
        if (knownPriceType(value))
            sink_.count(Kind::PriceTypeTranslated);
        else
            add(Kind::PriceTypeUnknown, record, value, kUnknownPriceType);
        break;
    }
}

// One finding per record for the fields the Dorin-K63 has no place for and
// the surplus past the layout, naming those that hold data.
template <std::size_t kSection>
void SectionFindings::checkDroppedFields(std::string_view line, const report::RecordRef& record,
                                         const LineRest& rest)
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    constexpr std::size_t firstDropped = carriedFields(layout);
    constexpr std::size_t from = offsetOf(layout, firstDropped);
    if (!holdsData(line.substr(std::min(from, line.size()))) && !rest.holdsData)
        return;
    report::Text found;
    const auto note = [&](std::size_t offset, std::size_t width, std::string_view piece) {
        if (!found.view().empty())
            found.add("; ");
        addColumns(found, offset, width);
        found.add(": ").add(piece);
    };
    for (std::size_t i = firstDropped; i < layout.size(); ++i) {
        const std::string_view piece = fieldAt(line, offsetOf(layout, i), layout[i].width);
        if (holdsData(piece))
            note(offsetOf(layout, i), layout[i].width, piece);
    }
    constexpr std::size_t kLayoutEnd = layoutWidth(layout);
    const std::string_view surplus = line.substr(std::min(kLayoutEnd, line.size()));
    if (holdsData(surplus) || rest.holdsData) {
        const std::size_t surplusWidth = surplus.size() + rest.length;
        note(kLayoutEnd, surplusWidth, surplus.substr(0, kShownLength));
        if (surplusWidth > kShownLength)
            found.add("...");
    }
    add(Kind::DroppedFieldData, record, found.view());
}

void SectionFindings::readOn(SectionReader& in)
{
    std::string firstLine;
    std::uint64_t start = 0;
    std::uint64_t lines = 0;
    if (in.sectionLineLeftOver()) {
        firstLine.assign(in.sectionLine().substr(0, kShownLength));
        start = in.sectionLineNumber();
        lines = 1;
    }
    // A line that looks like a section line starts a block of its own.
    while (!in.atEnd()) {
        const std::string_view line = in.line();
        if (lines == 0 || (!line.empty() && line.front() == '[')) {
            if (lines > 0)
                skippedLines(start, firstLine, lines);
            firstLine.assign(line.substr(0, kShownLength));
            start = in.lineNumber();
            lines = 0;
        }
        ++lines;
        in.skipLine();
    }
    if (lines > 0)
        skippedLines(start, firstLine, lines);

    if (in.atEndOfData())
        return;
    std::string after;
    bool onlyEndMarks = true;
    report::RecordRef place;
    place.line = in.lineNumber();
    const std::uint64_t bytes = in.readPastEnd(after, kShownLength, onlyEndMarks);
    if (!onlyEndMarks)
        add(Kind::AfterEndOfFile, place, after, {}, bytes);
}

// Checks a record line for the report, then skips it. A line longer than
// the window is copied first, since skipping it reads on over the view.
template <std::size_t kSection>
void checkAndSkip(SectionReader& in, std::string_view line, SectionFindings& findings)
{
    const std::uint64_t lineNumber = in.lineNumber();
    if (line.size() < kLineWindow) {
        findings.record<kSection>(line, lineNumber, {});
        in.skipLine();
        return;
    }
    std::array<char, kLineWindow> window{};
    std::copy(line.begin(), line.end(), window.begin());
    LineRest rest;
    in.skipLine([&](std::string_view piece) {
        rest.length += piece.size();
        rest.holdsData = rest.holdsData || holdsData(piece);
    });
    findings.record<kSection>({window.data(), window.size()}, lineNumber, rest);
}

// Writes one target line per record line until the file ends or a line
// prefix ends the section; that line then becomes the section line. With
// kReport, each record line is also checked for the report.
template <std::size_t kSection, bool kReport>
void convertRecords(SectionReader& in, BufferedWriter& out, std::uint64_t& linesWritten, SectionFindings* findings)
{
    constexpr const Section& section = kSections[kSection];
    while (!in.atEnd()) {
        const std::string_view line = in.line();
        if (endsSection(section, fieldAt(line, 0, kPrefixWidth))) {
            in.takeSectionLine();
            return;
        }
        TargetLine target(out);
        writeFields<kSection>(line, target, std::make_index_sequence<carriedFields(section.layout)>());
        target.write("\r\n");
        target.finish();
        if constexpr (kReport)
            checkAndSkip<kSection>(in, line, *findings);
        else
            in.skipLine();
        ++linesWritten;
    }
}

// The section's header line and its records, when the section line opens it.
template <std::size_t kSection, bool kReport>
void convertSection(SectionReader& in, BufferedWriter& out, ConversionSummary& summary, SectionFindings* findings)
{
    constexpr const Section& section = kSections[kSection];
    if (!in.sectionLineOpens(section.tag))
        return;
    in.enterSection();
    out.write(section.header);
    out.write("\r\n");
    convertRecords<kSection, kReport>(in, out, summary.*section.linesWritten, findings);
}

// Each section in turn, in the order of kSections.
template <bool kReport, std::size_t... kSection>
void convertEachSection(SectionReader& in, BufferedWriter& out, ConversionSummary& summary,
                        SectionFindings* findings, std::index_sequence<kSection...>)
{
    (convertSection<kSection, kReport>(in, out, summary, findings), ...);
}

} // namespace

ConversionSummary convertSections(ByteSource& source, ByteSink& target, report::FindingSink* findingSink)
{
    SectionReader in(source);
    BufferedWriter out(target);
    ConversionSummary summary;
    constexpr auto kEachSection = std::make_index_sequence<std::size(kSections)>();
    if (findingSink) {
        SectionFindings findings(*findingSink);
        convertEachSection<true>(in, out, summary, &findings, kEachSection);
        findings.readOn(in);
        findings.reportCollisions();
    } else {
        convertEachSection<false>(in, out, summary, nullptr, kEachSection);
    }
    out.flush();
    return summary;
}

ConversionSummary convertSectionFile(const std::string& sourcePath, const std::string& targetPath,
                                     conversion_run::Report* report)
{
    InputFile source(sourcePath);
    SafeOutputFile target(targetPath, source);
    const ConversionSummary summary = convertSections(source, target, conversion_run::findingsOf(report));
    conversion_run::finishRun(source, &target, report);
    return summary;
}

} // namespace ctx
