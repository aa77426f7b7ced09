// The report as tab-separated lines, for a spreadsheet or a script: a
// header line, a line per finding, and a line per kind counted.
#include "report/report_output.h"
#include "report/writers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace report {
namespace {

// One finding per line under a header line; every field is escaped, so no
// field holds a tab or a line break. Lines end as the text report's do, in
// LF, which standard output on Windows writes as CR LF.
class TabSeparatedReport final : public FindingSink {
public:
    explicit TabSeparatedReport(ByteSink& sink)
        : out_(sink)
    {
        out_.text(
            "wpis\tplik\trodzaj\twaga\ttyp\trekord\tbajt\twiersz\tnumer\tnazwa\tzrodlo\tcel\tliczba\tinne\n");
    }

private:
    void writeFileStart(std::string_view) override {}

    void writeFinding(std::string_view file, const Finding& finding) override
    {
        const KindInfo& kind = infoOf(finding.kind);
        const RecordRef& record = finding.record;
        out_.text("znalezisko\t").fileName(file).text("\t").text(kind.id).text("\t").text(weightId(kind.weight));
        out_.text("\t").text(typeId(record.type)).text("\t");
        optionalNumber(record.record).text("\t");
        optionalNumber(record.byte).text("\t");
        optionalNumber(record.line).text("\t");
        out_.bytes(record.number).text("\t").bytes(record.name).text("\t");
        out_.bytes(finding.source).text("\t").bytes(finding.target).text("\t");
        optionalNumber(finding.count).text("\t");
        const char* separator = "";
        for (const RecordRef& other : finding.others) {
            out_.text(separator);
            separator = "; ";
            writeOther(other);
        }
        out_.text("\n");
    }

    // "wiersz 12 numer 0004567890123456 nazwa Piwo ciemne"; a semicolon in
    // a number or name is escaped, as it separates the records.
    void writeOther(const RecordRef& other)
    {
        if (other.record != kNowhere)
            out_.text("rekord ").number(other.record).text(" bajt ").number(other.byte);
        else
            out_.text("wiersz ").number(other.line);
        out_.text(" numer ").bytes(other.number, ';');
        if (!other.name.empty())
            out_.text(" nazwa ").bytes(other.name, ';');
    }

    void writeCounts(std::string_view file, const Counts& counts, std::size_t files) override
    {
        for (std::size_t i = 0; i < kKindCount; ++i) {
            if (counts[i] == 0)
                continue;
            out_.text("suma\t").fileName(files > 0 ? std::string_view{} : file).text("\t").text(kKinds[i].id);
            out_.text("\t").text(weightId(kKinds[i].weight)).text("\t\t\t\t\t\t\t\t\t").number(counts[i]);
            out_.text("\t\n");
        }
    }

    Out& optionalNumber(std::uint64_t value) { return value == kNowhere ? out_ : out_.number(value); }

    void writeOut() override { out_.flush(); }

    Out out_;
};

} // namespace

std::unique_ptr<FindingSink> tabSeparatedReport(ByteSink& out)
{
    return std::make_unique<TabSeparatedReport>(out);
}

} // namespace report
