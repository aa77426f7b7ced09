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

template <std::size_t kSection, bool kWholeLine, std::size_t... kField>
void SectionFindings::checkFields(std::string_view line, const report::RecordRef& record,
                                  std::index_sequence<kField...>)
{
    (checkField<kSection, kField, kWholeLine>(line, record), ...);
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

void SectionFindings::skippedLines(std::uint64_t lineNumber, std::string_view firstLine, std::uint64_t lines)
{
    report::RecordRef place;
    place.line = lineNumber;
    add(Kind::SkippedLines, place, firstLine, {}, lines);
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
