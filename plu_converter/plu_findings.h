// The report's side of the PLU conversion: each record checked against the
// layout tables as the pass goes by it, the records it leaves out, and the
// values two records or more hold in the table, found after it.
#pragma once

#include "plu_article_ref.h"
#include "plu_columns.h"
#include "plu_layout.h"
#include "plu_left_out.h"
#include "report/collision_index.h"
#include "report/findings.h"
#include "report/record_store.h"

#include <cstdint>
#include <string_view>

namespace plu {

// The report's part of one conversion, and what the collision checks need
// kept until the end.
class PluFindings {
public:
    explicit PluFindings(report::FindingSink& sink);

    // A record written to the table, named by `ref`, whose line holds
    // `written`: what its columns and the parts of it that are not read
    // lose, and its values for the collision checks.
    void converted(const Record& record, const report::RecordRef& ref, const ColumnTexts& written);

    // A record read and not written: above 1980, or after a break in the
    // numbering. Records left out for one cause one after another are told
    // as one run (plu_left_out.h).
    void notConverted(report::Kind kind, const Record& record, std::uint64_t index);

    // The record named `ref` breaks the numbering: the last one written
    // before it was numbered `previousNumber`.
    void sequenceBreak(const report::RecordRef& ref, std::uint16_t previousNumber);

    // The last `bytes` of the file, too few for the record at `index`.
    // Zero bytes hold nothing: a part of nothing but zeros loses nothing.
    void partialRecord(std::string_view bytes, std::uint64_t index);

    // The end of the file: the last run of records left out, and the values
    // that two records or more hold in the table.
    void finish();

private:
    void add(report::Kind kind, const report::RecordRef& record, std::string_view source = {})
    {
        sink_.add({.kind = kind, .record = record, .source = source, .target = {}});
    }
    void nameSeen(const Record& record);
    void checkUnreadParts(const Record& record, const report::RecordRef& ref);
    void keepForCollisions(const report::RecordRef& ref, std::string_view barcode);

    report::FindingSink& sink_;
    LeftOutRun leftOut_;
    report::RecordStore store_{kRecordSize};
    report::CollisionIndex barcodes_;
    report::CollisionIndex numbers_;
    report::CollisionIndex names_;
};

// The findings of the one record being written, for the column checks.
class RecordFindings {
public:
    RecordFindings(report::FindingSink& sink, const report::RecordRef& record)
        : sink_(sink)
        , record_(record)
    {
    }
    void add(report::Kind kind, std::string_view source, std::string_view target)
    {
        sink_.add({.kind = kind, .record = record_, .source = source, .target = target});
    }
    void count(report::Kind kind) { sink_.count(kind); }

private:
    report::FindingSink& sink_;
    const report::RecordRef& record_;
};

} // namespace plu
