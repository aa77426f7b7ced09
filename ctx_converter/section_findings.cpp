#include "section_findings.h"

#include "report/text.h"
#include "field_data.h"
#include "field_keep.h"
#include "record_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ctx {
namespace {

using report::Kind;

// A field's value without its separator: the last column of a full field
// that the layout ends in one, whatever it holds there (a wrong one is a
// finding of its own), and a comma in the last column of any other field.
std::string_view withoutSeparator(const Field& field, std::string_view value)
{
    const bool full = value.size() == field.width;
    return full && (field.ending == Ending::Comma || value.back() == ',') ? value.substr(0, field.width - 1)
                                                                          : value;
}

// Whether what a field loses past the part the target carries, which ends
// at `carriedTo`, holds more than spaces and its separator.
bool cutLoses(const Field& field, std::string_view value, std::size_t carriedTo)
{
    return !report::trimmedRight(withoutSeparator(field, value).substr(std::min(carriedTo, value.size()))).empty();
}

// At most this much of a line is quoted in a finding.
constexpr std::size_t kShownLength = 60;

// What a line holds past the last field of its layout, named as a field of
// its own; the second name where the quote is only its start.
constexpr std::string_view kSurplusName = "dane za ostatnim polem";
constexpr std::string_view kSurplusStartName = "dane za ostatnim polem (początek)";

constexpr std::uint32_t columnCount(std::uint64_t columns)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(columns, UINT32_MAX));
}

// A line that holds nothing a skipped block should show: none but spaces
// and tabs.
bool holdsNothing(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// A line read as a record that it is not: its place and section alone.
report::RecordRef placeOf(const Section& section, std::uint64_t lineNumber)
{
    report::RecordRef place;
    place.type = section.type;
    place.line = lineNumber;
    return place;
}

// The most fields a record can drop data in, its surplus counted as one.
constexpr std::size_t kMostDroppedFields = [] {
    std::size_t most = 0;
    for (const Section& section : kSections)
        most = std::max(most, section.layout.size() - carriedFields(section.layout));
    return most + 1;
}();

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

} // namespace

SectionFindings::SectionFindings(report::FindingSink& sink)
    : sink_(sink)
{
    makeIndexes(std::make_index_sequence<std::size(kSections)>());
}

template <std::size_t... kSection>
void SectionFindings::makeIndexes(std::index_sequence<kSection...>)
{
    (numbers_[kSection].emplace(kSections[kSection].numberCollision, kNumberKey<kSection>), ...);
    (makeNameIndex<kSection>(), ...);
}

template <std::size_t kSection>
void SectionFindings::makeNameIndex()
{
    if constexpr (kSections[kSection].nameCollision)
        names_[kSection].emplace(*kSections[kSection].nameCollision, kNameKey<kSection>);
}

// A line longer than the window is copied first, since skipping it reads on
// over the view.
template <std::size_t kSection>
void SectionFindings::checkAndSkip(SectionReader& in, std::string_view line)
{
    const std::uint64_t lineNumber = in.lineNumber();
    if (line.size() < kLineWindow) {
        record<kSection>(line, lineNumber, {});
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
    record<kSection>({window.data(), window.size()}, lineNumber, rest);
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
report::RecordRef SectionFindings::recordOf(std::string_view line, std::uint64_t lineNumber)
{
    constexpr const Section& section = kSections[kSection];
    report::RecordRef record = placeOf(section, lineNumber);
    record.number = line.substr(0, section.numberWidth);
    constexpr std::size_t name = nameField(section.layout);
    if constexpr (name < section.layout.size())
        record.name = report::trimmedRight(
            withoutSeparator(section.layout[name], fieldOf<kSection, name, kWholeLine>(line)));
    return record;
}

// An empty line and a line that opens a section here are no records: what
// their fields became says nothing more, and they have no number or name.
template <std::size_t kSection, bool kWholeLine>
void SectionFindings::check(std::string_view line, std::uint64_t lineNumber, const LineRest& rest)
{
    constexpr const Section& section = kSections[kSection];
    if (line.empty()) {
        add(Kind::EmptyLineAsRecord, placeOf(section, lineNumber));
        return;
    }
    if (line.front() == '[') {
        add(Kind::SectionLineAsRecord, placeOf(section, lineNumber), line.substr(0, kShownLength));
        return;
    }
    const report::RecordRef record = recordOf<kSection, kWholeLine>(line, lineNumber);
    if constexpr (nameField(section.layout) < section.layout.size())
        sink_.nameSeen(record.name);
    constexpr std::size_t kTaken = takenWidth(section.layout);
    if (line.size() < kTaken)
        add(Kind::ShortLine, record, {}, {}, line.size());
    checkFields<kSection, kWholeLine>(line, record, std::make_index_sequence<carriedFields(section.layout)>());
    checkDroppedFields<kSection>(line, record, rest);
    keepForCollisions<kSection>(record);
}

template <std::size_t kSection, bool kWholeLine, std::size_t... kField>
void SectionFindings::checkFields(std::string_view line, const report::RecordRef& record,
                                  std::index_sequence<kField...>)
{
    (checkField<kSection, kField, kWholeLine>(line, record), ...);
}

// What the field's Keep does to it, where that is no copy of it as it is,
// then its separator.
template <std::size_t kSection, std::size_t kIndex, bool kWholeLine>
void SectionFindings::checkField(std::string_view line, const report::RecordRef& record)
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    const FieldInLine at{layout[kIndex], offsetOf(layout, kIndex), fieldOf<kSection, kIndex, kWholeLine>(line)};
    switch (at.field.keep) {
    case Keep::All:
    case Keep::Nothing: break;
    case Keep::First: checkCut(at, record); break;
    case Keep::AllButFirst: checkNumberColumns(at, record); break;
    case Keep::Name: checkName(at, record); break;
    case Keep::Limit: checkLimit(at, record); break;
    case Keep::PriceType: checkPriceType(at, record); break;
    }
    checkSeparator(at, record);
}

void SectionFindings::addOfField(Kind kind, const report::RecordRef& record, const FieldInLine& at,
                                 std::string_view target)
{
    const report::FieldValue field{at.field.name, columnCount(at.offset + 1), columnCount(at.field.width),
                                   at.value};
    sink_.add({.kind = kind, .record = record, .source = {}, .target = target, .fields = {&field, 1}});
}

void SectionFindings::checkCut(const FieldInLine& at, const report::RecordRef& record)
{
    if (cutLoses(at.field, at.value, carriedOf(at.field).to))
        addOfField(Kind::FieldCut, record, at, carriedPart(at.field, at.value));
}

// The columns of a code's number that the target drops: zeros and spaces
// there are dropped by rule, anything else is part of the number lost.
void SectionFindings::checkNumberColumns(const FieldInLine& at, const report::RecordRef& record)
{
    const std::string_view dropped = droppedBefore(at.field, at.value);
    if (std::all_of(dropped.begin(), dropped.end(), [](char c) { return c == '0' || c == ' '; })) {
        if (!dropped.empty())
            sink_.count(Kind::CodeNumberZeros);
    } else {
        add(Kind::CodeNumberCut, record, record.number, record.number.substr(dropped.size()));
    }
}

void SectionFindings::checkName(const FieldInLine& at, const report::RecordRef& record)
{
    if (cutLoses(at.field, at.value, carriedOf(at.field).to))
        add(Kind::NameCut, record, record.name, report::trimmedRight(carriedPart(at.field, at.value)));
}

// The character the target raises; a limit written as " 5," or "05," is the
// digit raised as it should be. Its separator is checked on its own.
void SectionFindings::checkLimit(const FieldInLine& at, const report::RecordRef& record)
{
    const std::string_view limit = carriedPart(at.field, at.value);
    if (limit.empty())
        return;
    const bool digit = (at.value[0] == ' ' || at.value[0] == '0') && limit[0] >= '0' && limit[0] <= '7';
    if (digit) {
        sink_.count(Kind::LimitRaised);
    } else {
        const char written[] = {limitFor(limit[0]), ','};
        add(Kind::LimitNotDigit, record, at.value, {written, sizeof written});
    }
}

// A field that its line cuts short is left to the short line's finding.
void SectionFindings::checkPriceType(const FieldInLine& at, const report::RecordRef& record)
{
    if (at.value.size() < at.field.width)
        return;
    if (knownPriceType(at.value))
        sink_.count(Kind::PriceTypeTranslated);
    else
        add(Kind::PriceTypeUnknown, record, at.value, kUnknownPriceType);
}

// A full field whose last column should hold its separator and holds
// something else. Where the target writes a comma of its own there, the
// finding says what the target holds; a field copied as read holds the
// wrong character in the target too, as its value shows.
void SectionFindings::checkSeparator(const FieldInLine& at, const report::RecordRef& record)
{
    if (at.field.ending != Ending::Comma || at.value.size() < at.field.width || at.value.back() == ',')
        return;
    report::Text written;
    switch (carriedOf(at.field).how) {
    case Carry::ThenComma: written.add(carriedPart(at.field, at.value)).add(','); break;
    case Carry::Raised: written.add(limitFor(carriedPart(at.field, at.value)[0])).add(','); break;
    case Carry::AsRead:
    case Carry::PriceType: break;
    }
    addOfField(Kind::SeparatorMisplaced, record, at, written.view());
}

// One finding per record for the fields the Dorin-K63 has no place for and
// the surplus past the layout, naming each that holds data.
template <std::size_t kSection>
void SectionFindings::checkDroppedFields(std::string_view line, const report::RecordRef& record,
                                         const LineRest& rest)
{
    constexpr std::span<const Field> layout = kSections[kSection].layout;
    constexpr std::size_t firstDropped = carriedFields(layout);
    constexpr std::size_t from = offsetOf(layout, firstDropped);
    if (!holdsData(line.substr(std::min(from, line.size()))) && !rest.holdsData)
        return;
    std::array<report::FieldValue, kMostDroppedFields> found{};
    std::size_t count = 0;
    for (std::size_t i = firstDropped; i < layout.size(); ++i) {
        const std::size_t offset = offsetOf(layout, i);
        const std::string_view value = fieldAt(line, offset, layout[i].width);
        if (holdsData(value))
            found[count++] = {layout[i].name, columnCount(offset + 1), columnCount(layout[i].width), value};
    }
    constexpr std::size_t kLayoutEnd = layoutWidth(layout);
    const std::string_view surplus = line.substr(std::min(kLayoutEnd, line.size()));
    if (holdsData(surplus) || rest.holdsData) {
        const std::uint64_t width = surplus.size() + rest.length;
        found[count++] = {width > kShownLength ? kSurplusStartName : kSurplusName, columnCount(kLayoutEnd + 1),
                          columnCount(width), surplus.substr(0, kShownLength)};
    }
    sink_.add({.kind = Kind::DroppedFieldData,
               .record = record,
               .source = {},
               .target = {},
               .fields = {found.data(), count}});
}

// A record none of whose values the target holds cannot collide, and is not
// kept.
template <std::size_t kSection>
void SectionFindings::keepForCollisions(const report::RecordRef& record)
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

// A skipped line longer than the line window holds something where any
// piece of it does.
void SectionFindings::readOn(SectionReader& in)
{
    SkippedBlock block;
    if (in.sectionLineLeftOver())
        skippedLine(block, in.sectionLine().substr(0, kShownLength), !holdsNothing(in.sectionLine()),
                    in.sectionLineNumber());
    std::array<char, kShownLength> start{};
    while (!in.atEnd()) {
        const std::string_view line = in.line();
        const std::uint64_t lineNumber = in.lineNumber();
        const std::size_t shown = line.copy(start.data(), start.size());
        bool holdsSomething = !holdsNothing(line);
        in.skipLine([&](std::string_view piece) { holdsSomething = holdsSomething || !holdsNothing(piece); });
        skippedLine(block, {start.data(), shown}, holdsSomething, lineNumber);
    }
    reportSkipped(block);
    readPastEnd(in);
}

// A line that looks like a section line starts a block of its own.
void SectionFindings::skippedLine(SkippedBlock& block, std::string_view start, bool holdsSomething,
                                  std::uint64_t lineNumber)
{
    if (!holdsSomething)
        return;
    if (start.front() == '[')
        reportSkipped(block);
    if (block.first == 0) {
        block.first = lineNumber;
        block.quote.assign(start);
    }
    block.last = lineNumber;
}

// A block of more than one line is a run of lines, to its last.
void SectionFindings::reportSkipped(SkippedBlock& block)
{
    if (block.first == 0)
        return;
    report::RecordRef place;
    place.line = block.first;
    report::RecordRef last;
    if (block.last > block.first)
        last.line = block.last;
    sink_.add({.kind = Kind::SkippedLines,
               .record = place,
               .source = block.quote,
               .target = {},
               .count = block.last - block.first + 1,
               .last = last});
    block.first = 0;
}

// Line ends and further Ctrl-Z after the end mark hold nothing.
void SectionFindings::readPastEnd(SectionReader& in)
{
    if (in.atEndOfData())
        return;
    std::string after;
    bool onlyLineEnds = true;
    report::RecordRef place;
    place.line = in.lineNumber();
    const std::uint64_t bytes = in.readPastEnd(after, kShownLength, onlyLineEnds);
    if (!onlyLineEnds)
        add(Kind::AfterEndOfFile, place, after, {}, bytes);
}

void SectionFindings::reportCollisions()
{
    for (std::size_t section = 0; section < std::size(kSections); ++section) {
        numbers_[section]->report(store_, sink_);
        if (names_[section])
            names_[section]->report(store_, sink_);
    }
}

// The conversion checks the records of every section; the checks it calls
// are made here, one for each.
static_assert(std::size(kSections) == 3, "one instance of checkAndSkip below for each section");
template void SectionFindings::checkAndSkip<0>(SectionReader& in, std::string_view line);
template void SectionFindings::checkAndSkip<1>(SectionReader& in, std::string_view line);
template void SectionFindings::checkAndSkip<2>(SectionReader& in, std::string_view line);

} // namespace ctx
