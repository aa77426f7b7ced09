#include "plu_findings.h"

#include "report/text.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>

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
    RecordFindings findings(sink_, ref);
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (kColumns[i].check)
            kColumns[i].check(record, written[i], findings);
    checkUnreadParts(record, ref);
    keepForCollisions(ref, written[kBarcodeColumn]);
}

void PluFindings::notConverted(Kind kind, const Record& record, std::uint64_t index)
{
    const bool empty = std::all_of(record.begin() + 2, record.end(), [](unsigned char b) { return b == 0; });
    if (empty)
        sink_.count(Kind::PluEmptyNotConverted);
    else
        leftOut(kind, record, index);
}

// No line holds the record: its number and name are written here, as the
// table would hold them, for the report to name it by.
void PluFindings::leftOut(Kind kind, const Record& record, std::uint64_t index)
{
    Line named;
    writeRecordId(record, named);
    const std::size_t nameStart = named.size();
    writeName(record, named);
    add(kind, articleRef(index, named.text().substr(0, nameStart), named.textFrom(nameStart)));
}

void PluFindings::sequenceBreak(const report::RecordRef& ref, std::uint16_t previousNumber)
{
    report::Text source;
    source.add("numer ").add(ref.number).add(" po ").number(previousNumber);
    add(Kind::PluSequenceBreak, ref, source.view());
}

void PluFindings::partialRecord(std::string_view bytes, std::uint64_t index)
{
    report::RecordRef place;
    place.record = index;
    place.byte = index * kRecordSize;
    sink_.add(
        {.kind = Kind::PluPartialRecord, .record = place, .source = bytes, .target = {}, .count = bytes.size()});
}

void PluFindings::reportCollisions()
{
    barcodes_.report(store_, sink_);
    numbers_.report(store_, sink_);
    names_.report(store_, sink_);
}

void PluFindings::checkUnreadParts(const Record& record, const report::RecordRef& ref)
{
    const auto bitsOf = [&](const UnreadPart& part, std::size_t i) {
        return (record[i] & part.mask) >> std::countr_zero(part.mask);
    };
    const auto holdsData = [&](const UnreadPart& part) {
        for (std::size_t i = part.offset; i < part.offset + part.length; ++i)
            if (bitsOf(part, i) != 0)
                return true;
        return false;
    };
    // Seldom does a part hold data: the text, whose buffer takes a while to
    // clear, is set up only then.
    if (std::none_of(std::begin(kUnreadParts), std::end(kUnreadParts), holdsData))
        return;
    report::Text found;
    for (const UnreadPart& part : kUnreadParts) {
        if (!holdsData(part))
            continue;
        if (!found.view().empty())
            found.add("; ");
        found.add(part.where).add(':');
        const int digits = (std::popcount(part.mask) + 3) / 4;
        for (std::size_t i = part.offset; i < part.offset + part.length; ++i)
            found.add(' ').hex(bitsOf(part, i), digits);
    }
    add(Kind::PluUnreadData, ref, found.view());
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
