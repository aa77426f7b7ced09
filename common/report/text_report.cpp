// The report as Polish text: a heading per file, a line per finding (a
// collision's records beneath it, one a line), and the closing counts after
// each file and, after several, over all of them.
#include "report/report_output.h"
#include "report/writers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace report {
namespace {

std::string_view typeLabel(RecordType type)
{
    return type == RecordType::Article ? std::string_view("artykuł") : typeId(type);
}

// "rekord 3 (bajt 102)" or "wiersz 7", then the record's type, number and
// name; as much of it as the record has.
void describe(Out& out, const RecordRef& record)
{
    const char* separator = "";
    if (record.record != kNowhere) {
        out.text("rekord ").number(record.record);
        if (record.byte != kNowhere)
            out.text(" (bajt ").number(record.byte).text(")");
        separator = ", ";
    } else if (record.line != kNowhere) {
        out.text("wiersz ").number(record.line);
        separator = ", ";
    }
    if (record.type != RecordType::None) {
        out.text(separator).text(typeLabel(record.type)).text(" ").bytes(record.number);
        if (!record.name.empty())
            out.text(" \"").bytes(record.name).text("\"");
    }
}

class TextReport final : public FindingSink {
public:
    explicit TextReport(ByteSink& sink)
        : out_(sink)
    {
    }

private:
    void writeFileStart(std::string_view name) override
    {
        if (started_)
            out_.text("\n");
        started_ = true;
        out_.text("Plik: ").fileName(name).text("\n");
    }

    void writeFinding(std::string_view, const Finding& finding) override
    {
        const KindInfo& kind = infoOf(finding.kind);
        out_.text("  ");
        if (kind.weight == Weight::Collision) {
            writeCollision(finding, kind);
            return;
        }
        const RecordRef& record = finding.record;
        if (record.record != kNowhere || record.line != kNowhere || record.type != RecordType::None) {
            describe(out_, record);
            out_.text(": ");
        }
        out_.text(kind.label);
        if (finding.count != kNowhere)
            out_.text(" (").text(kind.unit).text(": ").number(finding.count).text(")");
        // A source value that is the record's number or name was shown just now.
        const bool shown = finding.source == record.number || finding.source == record.name;
        if (!finding.source.empty() && !shown)
            out_.text(": \"").bytes(finding.source).text("\"");
        if (!finding.target.empty())
            out_.text(" -> \"").bytes(finding.target).text("\"");
        out_.text("\n");
    }

    void writeCollision(const Finding& finding, const KindInfo& kind)
    {
        out_.text(kind.label).text(": \"").bytes(finding.source).text("\" (").text(kind.unit).text(": ");
        out_.number(1 + finding.others.size()).text(")\n    ");
        describe(out_, finding.record);
        for (const RecordRef& other : finding.others) {
            out_.text("\n    ");
            describe(out_, other);
        }
        out_.text("\n");
    }

    void writeCounts(std::string_view file, const Counts& counts, std::size_t files) override
    {
        if (files > 0)
            out_.text("\nRazem, plików: ").number(files).text("\n");
        else
            out_.text("Podsumowanie: ").fileName(file).text("\n");
        const std::uint64_t toAct = toActIn(counts);
        if (toAct == 0)
            out_.text("  Nic nie zostało utracone.\n");
        else
            out_.text("  do poprawienia: ").number(toAct).text("\n");
        writeCountsOf(counts, true, "");
        writeCountsOf(counts, false, "  według reguły, bez strat:\n");
    }

    void writeCountsOf(const Counts& counts, bool toAct, std::string_view heading)
    {
        bool headed = false;
        for (std::size_t i = 0; i < kKindCount; ++i) {
            if (counts[i] == 0 || mustBeActedOn(kKinds[i].kind) != toAct)
                continue;
            if (!headed)
                out_.text(heading);
            headed = true;
            out_.text("    ").text(kKinds[i].label).text(": ").number(counts[i]).text("\n");
        }
    }

    void writeOut() override { out_.flush(); }

    Out out_;
    bool started_ = false;
};

} // namespace

std::unique_ptr<FindingSink> textReport(ByteSink& out) { return std::make_unique<TextReport>(out); }

} // namespace report
