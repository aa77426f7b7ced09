#include "plu_findings.h"

#include "report/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

namespace plu {
namespace {

using report::Kind;

// The collision keys. An all-zero barcode is no barcode (it is kept as no
// extra text); names compare without the spaces at their end.
std::string_view barcodeOf(std::string_view, std::string_view, std::string_view barcode) { return barcode; }
std::string_view numberOf(std::string_view number, std::string_view, std::string_view) { return number; }
std::string_view nameOf(std::string_view, std::string_view name, std::string_view)
{
    return report::trimmedRight(name);
}

// The bits of `part` in the record's byte `i`, shifted down.
unsigned unreadBits(const Record& record, const UnreadPart& part, std::size_t i)
{
    return (record[i] & part.mask) >> std::countr_zero(part.mask);
}

bool holdsData(const Record& record, const UnreadPart& part)
{
    for (std::size_t i = part.offset; i < part.offset + part.length; ++i)
        if (unreadBits(record, part, i) != 0)
            return true;
    return false;
}

// Two hex digits and a space for each byte of the longest unread part.
constexpr std::size_t kUnreadValueRoom = 12;

constexpr bool unreadValuesFit()
{
    for (const UnreadPart& part : kUnreadParts)
        if (part.length * 3 > kUnreadValueRoom)
            return false;
    return true;
}
static_assert(unreadValuesFit(), "every unread part's value fits the room kept for it");

// The unread parts of one record that hold data, a field each, named as the
// layout names the part, its bits in hex a byte at a time. The values are
// kept here, so that the fields need no allocation and hold as long as the
// finding that points at them.
class UnreadFields {
public:
    explicit UnreadFields(const Record& record)
    {
        for (const UnreadPart& part : kUnreadParts)
            if (holdsData(record, part))
                addField(record, part);
    }
    std::span<const report::FieldValue> fields() const { return {fields_.data(), count_}; }

private:
    static constexpr std::size_t kParts = std::size(kUnreadParts);

    void addField(const Record& record, const UnreadPart& part)
    {
        char* const start = values_[count_].data();
        char* end = start;
        const int digits = (std::popcount(part.mask) + 3) / 4;
        for (std::size_t i = part.offset; i < part.offset + part.length; ++i) {
            if (end != start)
                *end++ = ' ';
            const unsigned bits = unreadBits(record, part, i);
            for (int digit = digits; digit-- > 0;)
                *end++ = report::kHexDigits[(bits >> (4 * digit)) & 0xF];
        }
        fields_[count_++] = {
            .name = part.name, .column = 0, .width = 0, .value = {start, static_cast<std::size_t>(end - start)}};
    }

    std::array<std::array<char, kUnreadValueRoom>, kParts> values_{};
    std::array<report::FieldValue, kParts> fields_{};
    std::size_t count_ = 0;
};

// The name as the record holds it, without the zero bytes and spaces that
// pad it to its 14 bytes.
std::string_view nameHeld(const Record& record)
{
    std::size_t length = kNameLength;
    while (length > 0 && (record[kNameOffset + length - 1] == 0 || record[kNameOffset + length - 1] == ' '))
        --length;
    return {reinterpret_cast<const char*>(record.data() + kNameOffset), length};
}

} // namespace

PluFindings::PluFindings(report::FindingSink& sink)
    : sink_(sink)
    , barcodes_(Kind::PluBarcodeCollision, barcodeOf)
    , numbers_(Kind::PluNumberCollision, numberOf)
    , names_(Kind::PluNameCollision, nameOf)
{
}

void PluFindings::converted(const Record& record, const report::RecordRef& ref, const ColumnTexts& written)
{
    leftOut_.end(sink_);
    nameSeen(record);
    RecordFindings findings(sink_, ref);
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (kColumns[i].check)
            kColumns[i].check(record, written[i], findings);
    checkUnreadParts(record, ref);
    keepForCollisions(ref, written[kBarcodeColumn]);
}

void PluFindings::notConverted(Kind kind, const Record& record, std::uint64_t index)
{
    nameSeen(record);
    leftOut_.add(kind, record, index);
}

void PluFindings::sequenceBreak(const report::RecordRef& ref, std::uint16_t previousNumber)
{
    leftOut_.end(sink_);
    report::Text source;
    source.add("numer ").add(ref.number).add(" po ").number(previousNumber);
    add(Kind::PluSequenceBreak, ref, source.view());
}

void PluFindings::partialRecord(std::string_view bytes, std::uint64_t index)
{
    leftOut_.end(sink_);
    if (bytes.find_first_not_of('\0') == std::string_view::npos)
        return;
    report::RecordRef place;
    place.record = index;
    place.byte = index * kRecordSize;
    sink_.add(
        {.kind = Kind::PluPartialRecord, .record = place, .source = bytes, .target = {}, .count = bytes.size()});
}

void PluFindings::finish()
{
    leftOut_.end(sink_);
    barcodes_.report(store_, sink_);
    numbers_.report(store_, sink_);
    names_.report(store_, sink_);
}

void PluFindings::nameSeen(const Record& record) { sink_.nameSeen(nameHeld(record)); }

void PluFindings::checkUnreadParts(const Record& record, const report::RecordRef& ref)
{
    // Seldom does a part hold data: the fields are set up only then.
    if (std::none_of(std::begin(kUnreadParts), std::end(kUnreadParts),
                     [&](const UnreadPart& part) { return holdsData(record, part); }))
        return;
    const UnreadFields unread(record);
    sink_.add({.kind = Kind::PluUnreadData, .record = ref, .source = {}, .target = {}, .fields = unread.fields()});
}

void PluFindings::keepForCollisions(const report::RecordRef& ref, std::string_view barcode)
{
    const bool noBarcode = barcode.find_first_not_of('0') == std::string_view::npos;
    const std::string_view extra = noBarcode ? std::string_view{} : barcode;
    const report::RecordStore::Id id = store_.add(ref, extra);
    barcodes_.add(barcodeOf(ref.number, ref.name, extra), id);
    numbers_.add(numberOf(ref.number, ref.name, extra), id);
    names_.add(nameOf(ref.number, ref.name, extra), id);
}

// A negative price is written with a minus sign; whether the ORVA-R7's
// program takes one is not known.
void checkPrice(const Record& record, std::string_view written, RecordFindings& findings)
{
    if (price(record) >= 0)
        return;
    report::Text hundredths;
    hundredths.number(price(record));
    findings.add(Kind::PluNegativePrice, hundredths.view(), written);
}

void checkName(const Record& record, std::string_view written, RecordFindings& findings)
{
    const auto splits = [](unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; };
    const auto name = record.subspan(kNameOffset, kNameLength);
    if (std::none_of(name.begin(), name.end(), splits))
        return;
    Line held;
    for (const unsigned char c : name)
        if (c != 0)
            held.byte(static_cast<char>(c));
    findings.add(Kind::PluNameControl, held.text(), written);
}

// The source's nibbles in hex, beside the characters written for them.
void checkBarcode(const Record& record, std::string_view written, RecordFindings& findings)
{
    if (std::all_of(kBarcodeDigits.begin(), kBarcodeDigits.end(),
                    [&](const BitField& digit) { return digit.of(record) <= 9; }))
        return;
    report::Text nibbles;
    for (const BitField& digit : kBarcodeDigits)
        nibbles.hex(digit.of(record), 1);
    findings.add(Kind::PluBarcodeNotDigit, nibbles.view(), written);
}

void countDepartment(const Record&, std::string_view, RecordFindings& findings)
{
    findings.count(Kind::PluDepartmentOne);
}
void countUnit(const Record&, std::string_view, RecordFindings& findings) { findings.count(Kind::PluUnitFromOne); }

void checkLink(const Record& record, std::string_view written, RecordFindings& findings)
{
    const unsigned packaging = kPackaging.of(record);
    if (packaging <= kHighestLinkedPackaging)
        return;
    report::Text held;
    held.number(packaging);
    findings.add(Kind::PluLinkDropped, held.view(), written);
}

} // namespace plu
