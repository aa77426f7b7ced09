#include "section_file.h"

#include "byte_blocks.h"
#include "files.h"
#include "record_layout.h"
#include "report/collision_index.h"
#include "report/findings.h"
#include "report/record_store.h"
#include "report/text.h"
#include "section_layout.h"
#include "section_reader.h"
#include "target_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ctx {
namespace {

using report::Kind;

// Each record line is cut into fields from the reader's window of it.
static_assert(kSectionLineLength <= kLineWindow
                  && std::all_of(std::begin(kSections), std::end(kSections),
                                 [](const Section& section) {
                                     return carriedWidth(section.layout) <= kLineWindow;
                                 }),
              "every field carried lies within the window of its line");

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

// Whether what a field of `width` loses past the part the target carries,
// which ends at `carriedTo`, holds more than spaces and its separator.
bool cutLoses(std::string_view value, std::size_t carriedTo, std::size_t width)
{
    return !report::trimmedRight(withoutSeparator(value, width).substr(std::min(carriedTo, value.size()))).empty();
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
    return carriedOf(section.layout.front()).from;
}

template <std::size_t kSection>
constexpr std::size_t nameCharactersKept()
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    if constexpr (nameField(layout) < layout.size())
        return carriedOf(layout[nameField(layout)]).to;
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
    constexpr Carried carried = carriedOf(field);
    const std::string_view value = fieldOf<kSection, kIndex, kWholeLine>(line);
    switch (field.keep) {
    case Keep::All:
    case Keep::Nothing: break;
    case Keep::First:
        if (cutLoses(value, carried.to, field.width)) {
            report::Text held;
            addColumns(held, offset, field.width);
            held.add(": ").add(value);
            add(Kind::FieldCut, record, held.view(), carriedPart(field, value));
        }
        break;
    case Keep::AllButFirst: {
        const std::string_view dropped = droppedBefore(field, value);
        if (std::all_of(dropped.begin(), dropped.end(), [](char c) { return c == '0' || c == ' '; })) {
            if (!dropped.empty())
                sink_.count(Kind::CodeNumberZeros);
        } else {
            add(Kind::CodeNumberCut, record, record.number, record.number.substr(dropped.size()));
        }
        break;
    }
    case Keep::Name:
        if (cutLoses(value, carried.to, field.width))
            add(Kind::NameCut, record, record.name, report::trimmedRight(carriedPart(field, value)));
        break;
    case Keep::Limit: {
        // The character the target raises; a limit written as " 5," or "05,"
        // is the digit raised as it should be.
        const std::string_view limit = carriedPart(field, value);
        if (limit.empty())
            break;
        const bool digit = (value[0] == ' ' || value[0] == '0') && limit[0] >= '0' && limit[0] <= '7'
            && (value.size() < 3 || value[2] == ',' || value[2] == ' ');
        if (digit) {
            sink_.count(Kind::LimitRaised);
        } else {
            const char written[] = {limitFor(limit[0]), ','};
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
    out.write(section.header.view());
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
