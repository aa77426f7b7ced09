// The report as Polish text, a file at a time, the worst first: the code
// page its names are shown in, its counts (collisions, then what must be
// acted on, by kind), the collisions with every record involved, the
// findings grouped by kind, each group in source order, and last what the
// formats translate by rule, counted apart from what is lost.
#include "report/finding_spool.h"
#include "report/report_output.h"
#include "report/writers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace report {
namespace {

struct TypeNames {
    std::string_view one;
    std::string_view many;
};

TypeNames namesOf(RecordType type)
{
    switch (type) {
    case RecordType::None: break;
    case RecordType::Article: return {"artykuł", "artykuły"};
    case RecordType::Group: return {"grupa", "grupy"};
    case RecordType::Code: return {"kod", "kody"};
    case RecordType::Deposit: return {"kaucja", "kaucje"};
    }
    return {};
}

bool isRun(const Finding& finding) { return finding.last.record != kNowhere || finding.last.line != kNowhere; }

std::string_view choiceText(PageChoice choice)
{
    switch (choice) {
    case PageChoice::Given: return "podane opcją --kodowanie";
    case PageChoice::Recognised: return "rozpoznane po nazwach w pliku";
    case PageChoice::Assumed: return "przyjęte, bo nazwy w pliku go nie wskazują";
    }
    return {};
}

class TextReport final : public FindingSink {
public:
    TextReport(ByteSink& sink, std::optional<CodePage> page)
        : FindingSink(page)
        , out_(sink)
    {
    }

private:
    void writeFile(const FileReport& file) override
    {
        if (started_)
            out_.text("\n");
        started_ = true;
        out_.showIn(file.page);
        out_.text("Plik: ").fileName(file.name).text("\n");
        if (file.counts[index(Kind::FileNotOpened)] > 0) {
            writeFileErrors(file); // nothing of it was read
            return;
        }
        out_.text("  kodowanie nazw: ").text(displayName(file.page)).text(", ").text(choiceText(file.choice));
        out_.text("\n  rekordy i wiersze liczone od 1, bajty od 0\n");
        if (hasFileError(file.counts))
            writeFileErrors(file);
        writeCounts(file.counts, hasFileError(file.counts));
        for (const KindInfo& kind : kKinds)
            if (mustBeActedOn(kind.kind) && file.counts[index(kind.kind)] > 0)
                writeGroup(file, kind);
        writeByRule(file.counts);
    }

    void writeTotals(const Counts& counts, std::size_t files) override
    {
        out_.text("\nRazem, plików: ").number(files).text("\n");
        const std::uint64_t failed = counts[index(Kind::FileNotOpened)] + counts[index(Kind::ConversionStopped)];
        if (failed > 0)
            out_.text("  plików nieprzeczytanych z powodu błędu: ").number(failed).text("\n");
        writeCounts(counts, false);
        writeByRule(counts);
    }

    void writeOut() override { out_.flush(); }

    static std::size_t index(Kind kind) { return static_cast<std::size_t>(kind); }

    static bool hasFileError(const Counts& counts)
    {
        return counts[index(Kind::FileNotOpened)] + counts[index(Kind::ConversionStopped)] > 0;
    }

    // The reason is the program's own message, in UTF-8, not the source's bytes.
    void writeFileErrors(const FileReport& file)
    {
        for (const Kind kind : {Kind::FileNotOpened, Kind::ConversionStopped})
            file.findings.replay(
                [&](const Finding& finding) {
                    out_.text("  ").text(infoOf(finding.kind).label);
                    if (!finding.source.empty())
                        out_.text(": ").message(finding.source);
                    out_.text("\n");
                },
                kind);
    }

    // "do poprawienia" and the count of each kind to act on; where nothing
    // is, a file read whole says that nothing was lost.
    void writeCounts(const Counts& counts, bool cutShort)
    {
        const std::uint64_t toAct = toActIn(counts);
        if (toAct == 0) {
            if (!cutShort)
                out_.text("  Nic nie zostało utracone.\n");
            return;
        }
        out_.text(cutShort ? "  do poprawienia w przeczytanej części: " : "  do poprawienia: ").number(toAct);
        out_.text("\n");
        for (const KindInfo& kind : kKinds)
            if (mustBeActedOn(kind.kind) && counts[index(kind.kind)] > 0)
                out_.text("    ").text(kind.label).text(": ").number(counts[index(kind.kind)]).text("\n");
    }

    void writeByRule(const Counts& counts)
    {
        bool headed = false;
        for (const KindInfo& kind : kKinds) {
            if (kind.weight != Weight::ByRule || counts[index(kind.kind)] == 0)
                continue;
            if (!headed)
                out_.text("\n  według reguły (nie do poprawienia, liczone osobno od strat):\n");
            headed = true;
            out_.text("    ").text(kind.label).text(": ").number(counts[index(kind.kind)]).text("\n");
        }
    }

    void writeGroup(const FileReport& file, const KindInfo& kind)
    {
        out_.text("\n  ").text(kind.label).text(" (").number(file.counts[index(kind.kind)]).text("):\n");
        file.findings.replay(
            [&](const Finding& finding) {
                if (kind.weight == Weight::Collision)
                    writeCollision(finding, kind);
                else
                    writeFinding(finding, kind);
            },
            kind.kind);
    }

    void writeCollision(const Finding& finding, const KindInfo& kind)
    {
        out_.text("    ").quoted(finding.source).text(" (").text(kind.unit).text(": ");
        out_.number(1 + finding.others.size()).text(")\n");
        writeRecordLine(finding.record);
        for (const RecordRef& other : finding.others)
            writeRecordLine(other);
    }

    void writeRecordLine(const RecordRef& record)
    {
        out_.text("      ");
        writeIdentity(record, false);
        writePlace(record, {});
        out_.text("\n");
    }

    // What the technician searches by first, then where it stands, then
    // what was lost.
    void writeFinding(const Finding& finding, const KindInfo& kind)
    {
        out_.text("    ");
        const RecordRef& record = finding.record;
        const bool run = isRun(finding);
        if (isUnnamedRecord(record)) {
            writeReadAs(record);
            writeDetails(finding, kind, ": ");
            out_.text("\n");
            return;
        }
        if (record.type != RecordType::None)
            writeIdentity(record, run);
        if (run && finding.last.type != RecordType::None) {
            out_.text(" do ").bytes(finding.last.number);
            if (!finding.last.name.empty())
                out_.text(" ").quoted(finding.last.name);
        }
        writePlace(record, run ? &finding.last : nullptr);
        const bool placed
            = record.type != RecordType::None || record.record != kNowhere || record.line != kNowhere;
        writeDetails(finding, kind, placed ? ": " : "");
        out_.text("\n");
    }

    // A line read as a record that it is not (an empty line, a section
    // line) has neither number nor name: it is named by its place, and by
    // what it was read as.
    static bool isUnnamedRecord(const RecordRef& record)
    {
        return record.type != RecordType::None && record.number.empty() && record.name.empty();
    }

    // "wiersz 6, jako kod".
    void writeReadAs(const RecordRef& record)
    {
        RecordRef place = record;
        place.type = RecordType::None;
        writePlace(place, nullptr);
        out_.text(", jako ").text(namesOf(record.type).one);
    }

    void writeIdentity(const RecordRef& record, bool run)
    {
        const TypeNames names = namesOf(record.type);
        out_.text(run ? names.many : names.one);
        out_.text(run ? " od " : " ").bytes(record.number);
        if (!record.name.empty())
            out_.text(" ").quoted(record.name);
    }

    // "(rekord 3, bajt 68)", "(wiersz 7)", or of a run "(rekordy 108–1860,
    // bajty 3638–63240)", "(wiersze 12–40)"; without the brackets where no
    // record names the place.
    void writePlace(const RecordRef& record, const RecordRef* last)
    {
        const bool named = record.type != RecordType::None;
        if (record.record == kNowhere && record.line == kNowhere)
            return;
        out_.text(named ? " (" : "");
        if (record.record != kNowhere) {
            out_.text(last ? "rekordy " : "rekord ").number(record.record + 1);
            if (last)
                out_.text("–").number(last->record + 1);
            if (record.byte != kNowhere) {
                out_.text(last ? ", bajty " : ", bajt ").number(record.byte);
                if (last)
                    out_.text("–").number(last->byte);
            }
        } else {
            out_.text(last ? "wiersze " : "wiersz ").number(record.line);
            if (last)
                out_.text("–").number(last->line);
        }
        out_.text(named ? ")" : "");
    }

    void writeDetails(const Finding& finding, const KindInfo& kind, std::string_view first)
    {
        std::string_view separator = first;
        bool any = false;
        const auto next = [&] {
            out_.text(separator);
            separator = "; ";
            any = true;
        };
        if (finding.count != kNowhere) {
            next();
            out_.text(kind.unit).text(": ").number(finding.count);
        }
        for (const FieldValue& field : finding.fields) {
            next();
            writeField(field);
        }
        // A source value that is the record's number or name was shown just now.
        const RecordRef& record = finding.record;
        const bool shown = finding.source == record.number || finding.source == record.name;
        if (!finding.source.empty() && !shown) {
            next();
            out_.quoted(finding.source);
        }
        if (!finding.target.empty()) {
            out_.text(any ? " " : separator).text("-> ").quoted(finding.target);
        }
    }

    // `łącze kaucji (kol. 83–85) "01,"`.
    void writeField(const FieldValue& field)
    {
        out_.text(field.name);
        if (field.column > 0) {
            out_.text(" (kol. ").number(field.column);
            if (field.width > 1)
                out_.text("–").number(field.column + field.width - 1);
            out_.text(")");
        }
        out_.text(" ").quoted(field.value);
    }

    Out out_;
    bool started_ = false;
};

} // namespace

std::unique_ptr<FindingSink> textReport(ByteSink& out, std::optional<CodePage> page)
{
    return std::make_unique<TextReport>(out, page);
}

} // namespace report
