// The records the PLU conversion reads and does not write, told to the
// report a run at a time: all the records behind a break in the numbering
// are one finding, and so are records above 1980 that follow one another,
// where a finding per record would bury a technician in thousands of lines.
#pragma once

#include "plu_layout.h"
#include "report/findings.h"

#include <array>
#include <cstdint>

namespace plu {

// True when a record holds nothing but its number: every byte after the
// number is zero, so leaving it out loses nothing.
bool holdsNothingButItsNumber(const Record& record);

// The run of records left out for one cause, from its first record to the
// one last added. A run of records that all hold nothing but their numbers
// loses nothing: it is only counted, as empty records. Otherwise the run
// is one finding, and its empty records are among the records it counts,
// so that every record left out is counted once.
class LeftOutRun {
public:
    // The record at `index`, left out for `kind`. Two causes never meet in
    // one run: the record written between them, the one that breaks the
    // numbering, ends the run before it.
    void add(report::Kind kind, const Record& record, std::uint64_t index);

    // Tells `sink` of the run, if there is one, and starts afresh: at every
    // record written, at the end of the file, and before its last part.
    void end(report::FindingSink& sink);

private:
    void tell(report::FindingSink& sink) const;

    using Bytes = std::array<unsigned char, kRecordSize>;

    report::Kind kind_ = report::Kind::PluAbove1980;
    std::uint64_t count_ = 0;
    bool holdsData_ = false;
    std::uint64_t firstIndex_ = 0;
    std::uint64_t lastIndex_ = 0;
    Bytes first_{};
    Bytes last_{};
};

} // namespace plu
