// The report on a section file: each record line checked against its
// layout as the conversion passes it, what the reading left (lines no
// section reads, bytes after Ctrl-Z), and the records that the target
// makes the same.
#pragma once

#include "report/collision_index.h"
#include "report/findings.h"
#include "report/record_store.h"
#include "section_layout.h"
#include "section_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ctx {

// What a record line longer than the line window holds past it.
struct LineRest {
    std::uint64_t length = 0;
    bool holdsData = false;
};

// A field of the record line being checked: its layout, where it starts in
// the line and what the line holds of it (less than its width where the
// line ends first).
struct FieldInLine {
    const Field& field;
    std::size_t offset;
    std::string_view value;
};

// Lines no section reads, from the first that holds anything to the last;
// the lines that hold nothing around it are not part of it.
struct SkippedBlock {
    std::uint64_t first = 0; // 0: no line yet
    std::uint64_t last = 0;
    std::string quote; // the start of its first line
};

class SectionFindings {
public:
    explicit SectionFindings(report::FindingSink& sink);

    // Checks the reader's current line, `line` as line() gave it, as a
    // record of section kSection, then skips it.
    template <std::size_t kSection>
    void checkAndSkip(SectionReader& in, std::string_view line);

    // What follows where the reading stopped: the lines no section reads,
    // and the bytes after a Ctrl-Z.
    void readOn(SectionReader& in);

    void reportCollisions();

private:
    template <std::size_t... kSection>
    void makeIndexes(std::index_sequence<kSection...>);
    template <std::size_t kSection>
    void makeNameIndex();

    void add(report::Kind kind, const report::RecordRef& record, std::string_view source = {},
             std::string_view target = {}, std::uint64_t count = report::kNowhere)
    {
        sink_.add({.kind = kind, .record = record, .source = source, .target = target, .count = count});
    }
    // A finding about one field, named as the format names it.
    void addOfField(report::Kind kind, const report::RecordRef& record, const FieldInLine& at,
                    std::string_view target = {});

    template <std::size_t kSection>
    void record(std::string_view line, std::uint64_t lineNumber, const LineRest& rest);

    template <std::size_t kSection, bool kWholeLine>
    void check(std::string_view line, std::uint64_t lineNumber, const LineRest& rest);

    template <std::size_t kSection, bool kWholeLine>
    static report::RecordRef recordOf(std::string_view line, std::uint64_t lineNumber);

    template <std::size_t kSection, bool kWholeLine, std::size_t... kField>
    void checkFields(std::string_view line, const report::RecordRef& record, std::index_sequence<kField...>);

    template <std::size_t kSection, std::size_t kIndex, bool kWholeLine>
    void checkField(std::string_view line, const report::RecordRef& record);

    void checkCut(const FieldInLine& at, const report::RecordRef& record);
    void checkNumberColumns(const FieldInLine& at, const report::RecordRef& record);
    void checkName(const FieldInLine& at, const report::RecordRef& record);
    void checkLimit(const FieldInLine& at, const report::RecordRef& record);
    void checkPriceType(const FieldInLine& at, const report::RecordRef& record);
    void checkSeparator(const FieldInLine& at, const report::RecordRef& record);

    template <std::size_t kSection>
    void checkDroppedFields(std::string_view line, const report::RecordRef& record, const LineRest& rest);

    template <std::size_t kSection>
    void keepForCollisions(const report::RecordRef& record);

    // `start`: the first characters of the line, as many as a finding quotes.
    void skippedLine(SkippedBlock& block, std::string_view start, bool holdsSomething, std::uint64_t lineNumber);
    void reportSkipped(SkippedBlock& block);
    void readPastEnd(SectionReader& in);

    report::FindingSink& sink_;
    report::RecordStore store_;
    std::array<std::optional<report::CollisionIndex>, std::size(kSections)> numbers_;
    std::array<std::optional<report::CollisionIndex>, std::size(kSections)> names_;
};

} // namespace ctx
