// ORVA-R4 PLU database (34-byte binary records) to ORVA-R7 PLU table
// (tab-separated text with a header line). Standard library only.
#pragma once

#include "report/finding_sink_fwd.h"
#include "conversion_run.h"
#include "plu_record.h"
#include "streams.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plu {

inline constexpr std::string_view kSequenceMessage = "Plik nie wydaje się być prawidłowym plikiem kasy ORVA-R4...";

// The record at which the numbering broke.
struct SequenceBreak {
    std::uint64_t recordIndex = 0;    // its place in the file, counting from 0 (skipped records too)
    std::uint16_t number = 0;         // its record number
    std::uint16_t previousNumber = 0; // the number of the last record written before it; 0 for none

    std::uint64_t byteOffset() const { return recordIndex * kRecordSize; }
};

struct ConversionSummary {
    std::uint64_t articlesWritten = 0;
    // Records read and not written: those numbered above 1980, and, where
    // the rest is read (AfterBreak::ReadOn), every record behind a break in
    // the numbering.
    std::uint64_t recordsSkipped = 0;
    bool stoppedOutOfSequence = false; // the sequence message was given
    SequenceBreak sequenceBreak;       // where, when it was
};

// Called once, at the record that breaks the numbering, before that record's
// line is written; the conversion goes on when it returns.
using SequenceNotice = std::function<void(std::string_view message)>;

// What becomes of the source behind a break in the numbering, where there
// is no report (a report always reads it, to name what is left out). The
// window program stops reading there, as the register's own program did;
// regconv reads on, to count the records left out in its summary.
enum class AfterBreak { ReadOn, Stop };

// Converts records from `source` until its end or the first record out of
// sequence; writes the header and one line per accepted record to `target`.
//
// After a break in the numbering it reads on to the end, writing nothing
// more, so that the summary counts the records left out behind it; with
// AfterBreak::Stop and no report it reads no further. Given `findings`, the
// same pass tells it what the table does not carry over one to one, and
// names the records left out. The table is the same either way.
ConversionSummary convertPluTable(ByteSource& source, ByteSink& target, const SequenceNotice& notice,
                                  report::FindingSink* findings = nullptr,
                                  AfterBreak afterBreak = AfterBreak::ReadOn);

// The same from the file `sourcePath` into the file `targetPath`, which is
// replaced only when the whole table was written, and given `report`, every
// byte of the report about it too. Throws IoError.
ConversionSummary convertPluFile(const std::string& sourcePath, const std::string& targetPath,
                                 const SequenceNotice& notice, conversion_run::Report* report = nullptr,
                                 AfterBreak afterBreak = AfterBreak::ReadOn);

} // namespace plu
