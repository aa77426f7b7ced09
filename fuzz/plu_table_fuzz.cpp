// Feeds arbitrary bytes to the PLU conversion as an ORVA-R4 database,
// checks the shape of every line of the ORVA-R7 table it writes, holds the
// table and the summary to the plain reference conversion, and requires the
// same table when a report is written.
#include "byte_values.h"
#include "fuzz_checks.h"
#include "memory_streams.h"
#include "plu_reference.h"
#include "plu_table.h"
#include "report/findings.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kHeader
    = "Record_ID\tplu_price\tplu_name\tplu_barcode\tplu_taxrate\tplu_dpt\tplu_unit\tplu_link\tplu_otherprice\t";

bool allOf(std::string_view text, bool (*accepted)(char))
{
    return std::all_of(text.begin(), text.end(), accepted);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBarcodeCharacter(char c) { return c >= '0' && c <= '0' + 15; }

// A plain decimal number: digits only, no leading zero unless it is "0".
bool isDecimal(std::string_view text)
{
    return !text.empty() && allOf(text, isDigit) && (text.size() == 1 || text[0] != '0');
}

bool isDecimalUpTo(std::string_view text, unsigned highest)
{
    if (!isDecimal(text) || text.size() > 5)
        return false;
    unsigned value = 0;
    for (const char c : text)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value <= highest;
}

// Units, a full stop and exactly two digits, a minus sign before a negative price.
bool isPrice(std::string_view text)
{
    if (!text.empty() && text[0] == '-')
        text.remove_prefix(1);
    const auto dot = text.find('.');
    return dot != std::string_view::npos && isDecimal(text.substr(0, dot)) && text.size() == dot + 3
        && allOf(text.substr(dot + 1), isDigit);
}

// Nine fields, each followed by a tab; no tab, CR or LF inside a field.
std::vector<std::string_view> fieldsOf(std::string_view line)
{
    require(line.find_first_of("\r\n") == std::string_view::npos, "CR or LF inside a line", line);
    require(!line.empty() && line.back() == '\t', "line does not end with TAB CR LF", line);
    std::vector<std::string_view> fields;
    for (std::string_view rest = line; !rest.empty();) {
        const auto tab = rest.find('\t');
        fields.push_back(rest.substr(0, tab));
        rest.remove_prefix(tab + 1);
    }
    require(fields.size() == 9, "line does not have nine fields", line);
    return fields;
}

void checkRecordLine(std::string_view line)
{
    const auto f = fieldsOf(line);
    require(isDecimalUpTo(f[0], 1980), "Record_ID", line);
    require(isPrice(f[1]), "plu_price", line);
    require(f[2].size() <= 14 && f[2].find('\0') == std::string_view::npos, "plu_name", line);
    require(f[3].size() == 13 && allOf(f[3], isBarcodeCharacter), "plu_barcode", line);
    require(isDecimalUpTo(f[4], 15), "plu_taxrate", line);
    require(f[5] == "1", "plu_dpt", line);
    require(isDecimalUpTo(f[6], 8) && f[6] != "0", "plu_unit", line);
    require(isDecimalUpTo(f[7], 20), "plu_link", line);
    require(f[8] == "0" || f[8] == "1", "plu_otherprice", line);
}

// The fast conversion must write and report what the plain one does.
void requireAgreementWithReference(std::string_view database, std::string_view table,
                                   const plu::ConversionSummary& summary)
{
    const std::string differences = plu_reference::disagreement(database, table, summary);
    require(differences.empty(), "the table or the summary differs from the reference conversion", differences);
}

// The table does not depend on the report: with one it is the same, byte
// for byte; and the report's lines keep their fields.
void checkReportLeavesTheTableAlone(std::string_view input, const std::string& table)
{
    checkReportLeavesOutputAlone(table, "PLU.000", "the table differs when a report is written",
                                 [&](ByteSink& out, report::FindingSink& findings) {
                                     MemorySource source(input);
                                     plu::convertPluTable(source, out, {}, &findings);
                                 });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = asChars({data, size});
    MemorySource source(input);
    StringSink table;
    int notices = 0;
    const plu::ConversionSummary summary
        = plu::convertPluTable(source, table, [&](std::string_view) { ++notices; });

    MemorySource trickle(input, 1);
    StringSink trickled;
    plu::convertPluTable(trickle, trickled, {});
    require(trickled.text() == table.text(), "output depends on where the source's reads end");

    const auto lines = crlfLines(table.text());
    require(!lines.empty() && lines[0] == kHeader, "header line", lines.empty() ? "" : lines[0]);
    require(lines.size() <= size / plu::kRecordSize + 1, "more lines than records plus one");
    require(lines.size() == summary.articlesWritten + 1, "line count differs from the summary");
    require(notices == (summary.stoppedOutOfSequence ? 1 : 0), "sequence notice given more than once");
    for (std::size_t i = 1; i < lines.size(); ++i)
        checkRecordLine(lines[i]);
    requireAgreementWithReference(input, table.text(), summary);
    checkReportLeavesTheTableAlone(input, table.text());
    return 0;
}
