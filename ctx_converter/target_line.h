// A Dorin-K63 record line, written straight into the target's buffer from
// the fields of its Dorin-K61 line, as the section's layout says. Inline
// throughout: this is the conversion's inner loop.
#pragma once

#include "field_keep.h"
#include "record_layout.h"
#include "section_layout.h"
#include "streams.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

namespace ctx {

// Every carried field writes at most writtenLength() characters; the line
// then ends in CR LF.
constexpr std::size_t longestTargetLine(std::span<const Field> layout)
{
    std::size_t length = 2;
    for (const Field& field : layout)
        length += writtenLength(field);
    return length;
}
inline constexpr std::size_t kTargetLineRoom = 512;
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

// Field kIndex of a record line of section kSection, as carriedOf() says.
// A template on the field, so that the choice below is made when compiling.
// A limit field too short to hold its character gives the comma alone.
template <std::size_t kSection, std::size_t kIndex, bool kWholeLine>
void writeField(std::string_view line, TargetLine& out)
{
    constexpr Field field = kSections[kSection].layout[kIndex];
    constexpr Carry how = carriedOf(field).how;
    const std::string_view carried = carriedPart(field, fieldOf<kSection, kIndex, kWholeLine>(line));
    if constexpr (how == Carry::AsRead) {
        out.write(carried);
    } else if constexpr (how == Carry::ThenComma) {
        out.write(carried);
        out.put(',');
    } else if constexpr (how == Carry::Raised) {
        if (!carried.empty())
            out.put(limitFor(carried.front()));
        out.put(',');
    } else {
        out.write(priceTypeFor(carried));
    }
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
        (writeField<kSection, kField, true>(line, target), ...);
    else
        (writeField<kSection, kField, false>(line, target), ...);
}

} // namespace ctx
