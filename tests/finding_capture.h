// A report sink for tests: keeps every finding, with copies of its texts,
// and the closing counts of each file.
#pragma once

#include "report/finding_spool.h"
#include "report/findings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A record as a finding names it, its texts copied.
struct RecordSeen {
    std::uint64_t record = report::kNowhere;
    std::uint64_t line = report::kNowhere;
    std::string number = {};
    std::string name = {};
    std::uint64_t byte = report::kNowhere; // last, so that a record placed by its line needs no byte

    bool operator==(const RecordSeen&) const = default;
};

// A field named in a finding, its texts copied.
struct FieldSeen {
    std::string name;
    std::uint32_t column = 0;
    std::uint32_t width = 0;
    std::string value = {};

    bool operator==(const FieldSeen&) const = default;
};

struct FindingSeen {
    report::Kind kind;
    RecordSeen at;
    std::string source = {};
    std::string target = {};
    std::uint64_t count = report::kNowhere;
    std::vector<RecordSeen> others = {};
    std::vector<FieldSeen> fields = {};
    RecordSeen last = {}; // the end of a run of records; nowhere: no run

    bool operator==(const FindingSeen&) const = default;
};

inline void PrintTo(const FindingSeen& f, std::ostream* out)
{
    *out << report::infoOf(f.kind).id << " @" << (f.at.record != report::kNowhere ? f.at.record : f.at.line);
    if (f.at.byte != report::kNowhere)
        *out << " byte " << f.at.byte;
    *out << " [" << f.at.number << "] [" << f.at.name << "] [" << f.source << "] -> [" << f.target << "] x"
         << (f.count == report::kNowhere ? -1 : static_cast<long long>(f.count)) << " others " << f.others.size();
    for (const FieldSeen& field : f.fields)
        *out << " {" << field.name << " " << field.column << "+" << field.width << " [" << field.value << "]}";
    if (f.last.record != report::kNowhere || f.last.line != report::kNowhere)
        *out << " through @" << (f.last.record != report::kNowhere ? f.last.record : f.last.line) << " ["
             << f.last.number << "]";
}

class CapturingSink final : public report::FindingSink {
public:
    std::vector<FindingSeen> findings;
    report::Counts counts{};                         // of the last file ended
    report::CodePage page = report::CodePage::Bytes; // the last file's, and how it was chosen
    report::PageChoice choice = report::PageChoice::Given;

    std::uint64_t countOf(report::Kind kind) const { return counts[static_cast<std::size_t>(kind)]; }

private:
    static RecordSeen seen(const report::RecordRef& r)
    {
        return {r.record, r.line, std::string(r.number), std::string(r.name), r.byte};
    }

    void writeFile(const report::FileReport& file) override
    {
        file.findings.replay([&](const report::Finding& f) { keep(f); });
        counts = file.counts;
        page = file.page;
        choice = file.choice;
    }
    void keep(const report::Finding& f)
    {
        FindingSeen copy{f.kind, seen(f.record), std::string(f.source), std::string(f.target), f.count};
        for (const report::RecordRef& other : f.others)
            copy.others.push_back(seen(other));
        for (const report::FieldValue& field : f.fields)
            copy.fields.push_back({std::string(field.name), field.column, field.width, std::string(field.value)});
        copy.last = seen(f.last);
        findings.push_back(copy);
    }
    void writeTotals(const report::Counts&, std::size_t) override {}
    void writeOut() override {}
};

// A source whose names tell its code page, or do not: recognised as CP852
// (the tables' sources write "Pączek" with 0xA5 for ą), or assumed.
struct NamesCase {
    const char* what;
    std::string source;
    report::PageChoice choice;
};

inline void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.what; }

// The page `sink` chose for its last file, as `c` says it must: CP852
// recognised, or Windows-1250 assumed where nothing told the pages apart.
inline void expectPageOf(const CapturingSink& sink, const NamesCase& c)
{
    EXPECT_EQ(sink.choice, c.choice);
    EXPECT_EQ(sink.page,
              c.choice == report::PageChoice::Recognised ? report::CodePage::Cp852
                                                         : report::CodePage::Windows1250);
}

// A source and what its report must hold: the findings in order, and how
// often each kind that is only counted comes.
struct ReportCase {
    const char* what;
    std::string source;
    std::vector<FindingSeen> findings;
    std::vector<std::pair<report::Kind, std::uint64_t>> byRule;
};

inline void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.what; }

// The closing counts the case's report must give: each kind found as often
// as it was found, the kinds only counted as the case says.
inline report::Counts expectedCounts(const ReportCase& c)
{
    report::Counts expected{};
    for (const FindingSeen& finding : c.findings)
        ++expected[static_cast<std::size_t>(finding.kind)];
    for (const auto& [kind, count] : c.byRule)
        expected[static_cast<std::size_t>(kind)] = count;
    return expected;
}
