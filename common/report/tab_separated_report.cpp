// The report as tab-separated lines, for a spreadsheet or a script: a
// header line; for each file a line naming the code page its names are
// shown in, then a line per finding in source order; and a line per kind
// counted.
#include "report/finding_spool.h"
#include "report/report_output.h"
#include "report/writers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace report {
namespace {

// The empty fields after the kind and weight of a line that is no finding.
constexpr std::string_view kEmptyAfterWeight = "\t\t\t\t\t\t\t\t\t";

// What, at the start of a cell, makes a spreadsheet read the cell as a
// formula (= + - @, which a crafted name turns into a command or a link
// that sends data away) or as a quoted field that runs over the tabs after
// it ("); and the apostrophe itself. Such a cell gets an apostrophe before
// it, which spreadsheets take as "text follows": one apostrophe at the
// start of a cell is never part of its value. A tab or a line break never
// starts a cell, as every one is escaped.
constexpr std::string_view kReadAsNoText = "=+-@\"'";

// A signed number, such as a negative price: digits after the sign, with
// at most one decimal point or comma between them. A spreadsheet reads it
// as the number it is, never as a formula.
bool isSignedNumber(std::string_view value)
{
    if (value.size() < 2 || (value.front() != '-' && value.front() != '+'))
        return false;
    const std::string_view digits = value.substr(1);
    const std::size_t point = digits.find_first_of(".,");
    const auto allDigits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (point == std::string_view::npos)
        return allDigits(digits);
    return allDigits(digits.substr(0, point)) && allDigits(digits.substr(point + 1));
}

// The apostrophe a cell whose value comes from the source or the user
// (and so can start with anything) is written after. A lone "-", the name
// of standard input, and a signed number are read as they are.
std::string_view textMark(std::string_view value)
{
    if (value.empty() || kReadAsNoText.find(value.front()) == std::string_view::npos || value == "-"
        || isSignedNumber(value))
        return {};
    return "'";
}

std::string_view choiceId(PageChoice choice)
{
    switch (choice) {
    case PageChoice::Given: return "podane";
    case PageChoice::Recognised: return "rozpoznane";
    case PageChoice::Assumed: return "przyjete";
    }
    return {};
}

// One finding per line under a header line; every field is escaped, so no
// field holds a tab or a line break, and a field of the source's or the
// user's that a spreadsheet would not read as text is marked as text.
// Records count from 1, bytes from 0.
// Lines end as the text report's do, in LF, which standard output on
// Windows writes as CR LF.
class TabSeparatedReport final : public FindingSink {
public:
    TabSeparatedReport(ByteSink& sink, std::optional<CodePage> page)
        : FindingSink(page)
        , out_(sink)
    {
        out_.text("wpis\tplik\trodzaj\twaga\ttyp\trekord\tbajt\twiersz\tnumer\tnazwa\tzrodlo\tcel\tliczba\tinne"
                  "\tpola\tdo_rekordu\tdo_wiersza\n");
    }

private:
    void writeFile(const FileReport& file) override
    {
        out_.showIn(file.page);
        // The name's cell, made once for every line of the file.
        const std::string shown = shownFileName(file.name);
        const std::string name = std::string(textMark(shown)) + shown;
        if (file.counts[static_cast<std::size_t>(Kind::FileNotOpened)] == 0) // else nothing of it was read
            writePage(name, file);
        file.findings.replay([&](const Finding& finding) { writeFinding(name, finding); });
        writeCounts(name, file.counts);
    }

    // The file's name is passed as its cell shows it.
    void writePage(std::string_view name, const FileReport& file)
    {
        out_.text("kodowanie\t").text(name).text("\t").text(optionName(file.page)).text("\t");
        out_.text(choiceId(file.choice)).text(kEmptyAfterWeight).text("\t\t\t\t\n");
    }

    void writeFinding(std::string_view name, const Finding& finding)
    {
        const KindInfo& kind = infoOf(finding.kind);
        const RecordRef& record = finding.record;
        out_.text("znalezisko\t").text(name).text("\t").text(kind.id).text("\t").text(weightId(kind.weight));
        out_.text("\t").text(typeId(record.type)).text("\t");
        recordNumber(record.record).text("\t");
        optionalNumber(record.byte).text("\t");
        optionalNumber(record.line).text("\t");
        sourceCell(record.number);
        sourceCell(record.name);
        if (kind.weight == Weight::FileError)
            out_.text(textMark(finding.source)).message(finding.source).text("\t");
        else
            sourceCell(finding.source);
        sourceCell(finding.target);
        optionalNumber(finding.count).text("\t");
        const char* separator = "";
        for (const RecordRef& other : finding.others) {
            out_.text(separator);
            separator = "; ";
            writeOther(other);
        }
        out_.text("\t");
        writeFields(finding.fields);
        out_.text("\t");
        recordNumber(finding.last.record).text("\t");
        optionalNumber(finding.last.line).text("\n");
    }

    // The source's bytes as a cell, and the tab after it. The first byte is
    // the first the cell shows: printable ASCII is shown as it is.
    void sourceCell(std::string_view bytes) { out_.text(textMark(bytes)).bytes(bytes).text("\t"); }

    // "wiersz 12 numer 0004567890123456 nazwa Piwo ciemne"; a semicolon in
    // a number or name is escaped, as it separates the records.
    void writeOther(const RecordRef& other)
    {
        if (other.record != kNowhere)
            out_.text("rekord ").number(other.record + 1).text(" bajt ").number(other.byte);
        else
            out_.text("wiersz ").number(other.line);
        out_.text(" numer ").bytes(other.number, ';');
        if (!other.name.empty())
            out_.text(" nazwa ").bytes(other.name, ';');
    }

    // "łącze kaucji kol. 83-85: 01,; flagi kol. 86: 1"; a semicolon in a
    // value is escaped, as it separates the fields.
    void writeFields(std::span<const FieldValue> fields)
    {
        const char* separator = "";
        for (const FieldValue& field : fields) {
            out_.text(separator).text(field.name);
            separator = "; ";
            if (field.column > 0) {
                out_.text(" kol. ").number(field.column);
                if (field.width > 1)
                    out_.text("-").number(field.column + field.width - 1);
            }
            out_.text(": ").bytes(field.value, ';');
        }
    }

    void writeCounts(std::string_view name, const Counts& counts)
    {
        for (std::size_t i = 0; i < kKindCount; ++i) {
            if (counts[i] == 0)
                continue;
            out_.text("suma\t").text(name).text("\t").text(kKinds[i].id);
            out_.text("\t").text(weightId(kKinds[i].weight)).text(kEmptyAfterWeight).number(counts[i]);
            out_.text("\t\t\t\t\n");
        }
    }

    void writeTotals(const Counts& counts, std::size_t) override { writeCounts({}, counts); }

    Out& optionalNumber(std::uint64_t value) { return value == kNowhere ? out_ : out_.number(value); }
    // A record's index in its file, shown from 1 as a person counts.
    Out& recordNumber(std::uint64_t index) { return index == kNowhere ? out_ : out_.number(index + 1); }

    void writeOut() override { out_.flush(); }

    Out out_;
};

} // namespace

std::unique_ptr<FindingSink> tabSeparatedReport(ByteSink& out, std::optional<CodePage> page)
{
    return std::make_unique<TabSeparatedReport>(out, page);
}

} // namespace report
