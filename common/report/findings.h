// The kinds of finding a conversion reports and what a finding says, and
// the sink that takes them and counts them per file and over all files.
//
// A conversion that is given a FindingSink tells it, during the one pass it
// makes anyway, every record or value it drops, cuts, translates or makes
// ambiguous, and where that stands in the source. The sink hands each
// finding at once to the form the report is written in (writers.h), so a
// report of any length takes no memory. Standard library only.
#pragma once

#include "report/code_page.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace report {

class FindingSpool;

// How much a kind of finding weighs for the technician.
enum class Weight : std::uint8_t {
    Collision, // two or more records hold the same value in the target
    ToAct,     // a record or value lost, cut or changed: listed one by one
    ByRule,    // what the formats translate for every file: only counted
    FileError, // the file could not be read: said with its reason, nothing to correct in it
};

enum class Kind : std::uint8_t {
    // ORVA-R4 -> ORVA-R7
    PluBarcodeCollision,
    PluNumberCollision,
    PluNameCollision,
    PluAbove1980,
    PluSequenceBreak,
    PluAfterBreak,
    PluPartialRecord,
    PluLinkDropped,
    PluBarcodeNotDigit,
    PluNameControl,
    PluNegativePrice,
    PluUnreadData,
    PluEmptyNotConverted,
    PluUnitFromOne,
    PluDepartmentOne,
    // Dorin-K61 -> Dorin-K63
    CodeNumberCollision,
    CodeNameCollision,
    GroupNumberCollision,
    GroupNameCollision,
    DepositNumberCollision,
    NameCut,
    CodeNumberCut,
    PriceTypeUnknown,
    LimitNotDigit,
    SeparatorMisplaced,
    FieldCut,
    DroppedFieldData,
    ShortLine,
    EmptyLineAsRecord,
    SectionLineAsRecord,
    SkippedLines,
    AfterEndOfFile,
    PriceTypeTranslated,
    LimitRaised,
    CodeNumberZeros,
    // either
    FileNotOpened,
    ConversionStopped,
};

struct KindInfo {
    Kind kind;
    std::string_view id; // ASCII, for the tab-separated form
    Weight weight;
    std::string_view label; // Polish, for the text
    std::string_view unit;  // what Finding::count counts, or empty
};

inline constexpr KindInfo kKinds[] = {
    {Kind::PluBarcodeCollision, "kolizja_kodow_kreskowych", Weight::Collision, "kolizja kodów kreskowych",
     "rekordów"},
    {Kind::PluNumberCollision, "kolizja_numerow", Weight::Collision, "kolizja numerów artykułów", "rekordów"},
    {Kind::PluNameCollision, "kolizja_nazw", Weight::Collision, "kolizja nazw artykułów", "rekordów"},
    {Kind::PluAbove1980, "numer_powyzej_1980", Weight::ToAct, "artykuł pominięty: numer powyżej 1980", "rekordów"},
    {Kind::PluSequenceBreak, "numeracja_przerwana", Weight::ToAct,
     "numeracja przerwana: ostatni przeniesiony rekord", ""},
    {Kind::PluAfterBreak, "za_przerwaniem", Weight::ToAct, "rekord nieprzeniesiony: za przerwaną numeracją",
     "rekordów"},
    {Kind::PluPartialRecord, "niepelny_rekord", Weight::ToAct, "niepełny rekord na końcu pliku pominięty",
     "bajtów"},
    {Kind::PluLinkDropped, "opakowanie_ponad_20", Weight::ToAct, "opakowanie o numerze 21–63 zapisane jako 0", ""},
    {Kind::PluBarcodeNotDigit, "kod_kreskowy_nie_cyfry", Weight::ToAct,
     "kod kreskowy: półbajt powyżej 9 zapisany znakiem innym niż cyfra", ""},
    {Kind::PluNameControl, "nazwa_tab_lf_cr", Weight::ToAct, "tabulator, LF lub CR w nazwie zapisany jako spacja",
     ""},
    {Kind::PluNegativePrice, "cena_ujemna", Weight::ToAct, "cena ujemna zapisana ze znakiem minus", ""},
    {Kind::PluUnreadData, "dane_nieczytane", Weight::ToAct, "dane w nieczytanych częściach rekordu pominięte", ""},
    {Kind::PluEmptyNotConverted, "pusty_rekord", Weight::ByRule,
     "pusty rekord (numer powyżej 1980 lub za przerwaną numeracją) pominięty", ""},
    {Kind::PluUnitFromOne, "jednostka_od_1", Weight::ByRule, "jednostka liczona od 1", ""},
    {Kind::PluDepartmentOne, "dzial_1", Weight::ByRule, "dział 1 nadany artykułowi", ""},

    {Kind::CodeNumberCollision, "kolizja_kodow", Weight::Collision, "kolizja numerów kodów", "rekordów"},
    {Kind::CodeNameCollision, "kolizja_nazw_kodow", Weight::Collision, "kolizja nazw kodów", "rekordów"},
    {Kind::GroupNumberCollision, "kolizja_grup", Weight::Collision, "kolizja numerów grup", "rekordów"},
    {Kind::GroupNameCollision, "kolizja_nazw_grup", Weight::Collision, "kolizja nazw grup", "rekordów"},
    {Kind::DepositNumberCollision, "kolizja_kaucji", Weight::Collision, "kolizja numerów kaucji", "rekordów"},
    {Kind::NameCut, "nazwa_obcieta", Weight::ToAct, "nazwa obcięta do 16 znaków", ""},
    {Kind::CodeNumberCut, "numer_obciety", Weight::ToAct, "numer kodu traci kolumny 1–2 inne niż zera", ""},
    {Kind::PriceTypeUnknown, "rodzaj_ceny_nieznany", Weight::ToAct, "rodzaj ceny inny niż Ot, St, Do, Za", ""},
    {Kind::LimitNotDigit, "limit_spoza_0_7", Weight::ToAct, "limit inny niż cyfra 0–7", ""},
    {Kind::SeparatorMisplaced, "separator_nie_na_miejscu", Weight::ToAct,
     "separator pola nie stoi na swoim miejscu", ""},
    {Kind::FieldCut, "pole_obciete", Weight::ToAct, "pole obcięte do 9 znaków", ""},
    {Kind::DroppedFieldData, "pola_pominiete", Weight::ToAct,
     "dane w polach, na które Dorin-K63 nie ma miejsca, pominięte", ""},
    {Kind::ShortLine, "krotki_wiersz", Weight::ToAct,
     "wiersz krótszy niż pola celu: dalsze kolumny przesunięte w lewo", "znaków"},
    {Kind::EmptyLineAsRecord, "pusty_wiersz_jako_rekord", Weight::ToAct, "pusty wiersz odczytany jako rekord", ""},
    {Kind::SectionLineAsRecord, "wiersz_sekcji_jako_rekord", Weight::ToAct, "wiersz sekcji odczytany jako rekord",
     ""},
    {Kind::SkippedLines, "pominiete_wiersze", Weight::ToAct, "wiersze pominięte: żadna sekcja ich nie czyta",
     "wierszy"},
    {Kind::AfterEndOfFile, "za_ctrl_z", Weight::ToAct, "dane za znakiem końca pliku (Ctrl-Z) pominięte", "bajtów"},
    {Kind::PriceTypeTranslated, "rodzaj_ceny", Weight::ByRule,
     "rodzaj ceny przetłumaczony: Ot i Do stają się Wp, St i Za stają się Pr", ""},
    {Kind::LimitRaised, "limit_podniesiony", Weight::ByRule,
     "limit 0–7 podniesiony o 1: 7 w Dorin-K61 to 8 w Dorin-K63", ""},
    {Kind::CodeNumberZeros, "numer_bez_zer", Weight::ByRule, "numer kodu bez dwóch zer z przodu", ""},

    {Kind::FileNotOpened, "plik_nieotwarty", Weight::FileError, "plik nie dał się otworzyć", ""},
    {Kind::ConversionStopped, "konwersja_przerwana", Weight::FileError, "konwersja przerwana błędem pliku", ""},
};

inline constexpr std::size_t kKindCount = std::size(kKinds);

constexpr bool kindsInOrder()
{
    for (std::size_t i = 0; i < kKindCount; ++i)
        if (static_cast<std::size_t>(kKinds[i].kind) != i)
            return false;
    return true;
}
static_assert(kindsInOrder(), "kKinds lists every kind once, in the order of the enum");

constexpr const KindInfo& infoOf(Kind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

// Whether a finding of `kind` is one the technician must look at: a loss
// or a collision, not a translation the formats make for every file nor a
// file that could not be read (which the error message says already).
constexpr bool mustBeActedOn(Kind kind)
{
    return infoOf(kind).weight == Weight::Collision || infoOf(kind).weight == Weight::ToAct;
}

// What a record is, as the report names it.
enum class RecordType : std::uint8_t { None, Article, Group, Code, Deposit };

inline constexpr std::uint64_t kNowhere = UINT64_MAX;

// A record as the report shows it: where it stands and what a person knows
// it by. The views hold as long as the finding is being written.
struct RecordRef {
    RecordType type = RecordType::None;
    std::uint64_t record = kNowhere; // PLU: index in the file from 0 (the report shows it from 1)
    std::uint64_t byte = kNowhere;   // PLU: offset of its first byte
    std::uint64_t line = kNowhere;   // section file: line number from 1
    std::string_view number;         // bytes as the source holds them
    std::string_view name;
};

// A field of a record as the format names it, with its columns in the
// source line (from 1; 0: a field of no line, such as a PLU record's bits)
// and what it held.
struct FieldValue {
    std::string_view name; // Polish, as the format names the field
    std::uint32_t column = 0;
    std::uint32_t width = 0;
    std::string_view value; // bytes of the source, or text made of them
};

struct Finding {
    Kind kind;
    RecordRef record;
    std::string_view source;                 // what the source held (bytes)
    std::string_view target;                 // what the target holds (bytes)
    std::uint64_t count = kNowhere;          // in the kind's unit
    std::span<const RecordRef> others = {};  // a collision's other records
    std::span<const FieldValue> fields = {}; // the fields that lost something, by name
    RecordRef last = {};                     // a run from `record` to this one; kNowhere in both: no run
};

using Counts = std::array<std::uint64_t, kKindCount>;

// The findings to act on among `counts`.
std::uint64_t toActIn(const Counts& counts);

// How the page a file's names are shown in was chosen.
enum class PageChoice : std::uint8_t {
    Given,      // by the user (regconv --kodowanie=)
    Recognised, // from the names of the file
    Assumed,    // nothing in the names told the pages apart
};

// What a report form is given of a file at its end.
struct FileReport {
    std::string_view name;
    CodePage page;
    PageChoice choice;
    const Counts& counts;
    FindingSpool& findings;
};

// Takes the findings of one or more files, each between beginFile() and
// endFile(), and keeps them until the file's end, when the report form
// writes them: it opens with counts only the end knows, and shows names in
// the code page the whole file tells. A file left without endFile() (a file
// error stopped it) is closed by the next beginFile() or finish(), with a
// finding that says so.
class FindingSink {
public:
    // `page`: the code page every file's names are shown in; none: each
    // file's own, recognised from its names.
    explicit FindingSink(std::optional<CodePage> page = std::nullopt);
    virtual ~FindingSink();
    FindingSink(const FindingSink&) = delete;
    FindingSink& operator=(const FindingSink&) = delete;

    void beginFile(std::string_view name);
    void add(const Finding& finding);
    // The name of a record read, one of those the file's code page is
    // recognised from.
    void nameSeen(std::string_view name)
    {
        if (!page_)
            names_.add(name);
    }
    // A by-rule translation, only counted.
    void count(Kind kind, std::uint64_t times = 1) { fileCounts_[static_cast<std::size_t>(kind)] += times; }
    // The file could not be read (`kind` FileNotOpened or
    // ConversionStopped), for `reason`: its report will say so. Writes
    // nothing yet, so that it can be told while a failure is handled.
    void fileFailed(Kind kind, std::string_view reason);
    // Writes the file's report.
    void endFile();
    // Closing counts of all files (when there were several), then flushes.
    void finish();
    // Writes out what is buffered: a conversion does so before it puts its
    // target in place, so that a report that cannot be written keeps the
    // old target.
    void flush() { writeOut(); }

    // Findings to act on, collisions included, in every file so far.
    std::uint64_t toActOn() const;

protected:
    // A sink that only counts keeps no finding: its writeFile() is given
    // none.
    enum class Keeping { Findings, CountsOnly };
    FindingSink(std::optional<CodePage> page, Keeping keeping);

    virtual void writeFile(const FileReport& file) = 0;
    // The counts of all `files`.
    virtual void writeTotals(const Counts& counts, std::size_t files) = 0;
    virtual void writeOut() = 0;

private:
    void closeFile();

    std::optional<CodePage> page_;
    Keeping keeping_ = Keeping::Findings;
    std::string fileName_;
    bool fileOpen_ = false;
    bool fileFailed_ = false;
    std::size_t files_ = 0;
    Counts fileCounts_{};
    Counts totalCounts_{};
    CodePageRecogniser names_;
    std::unique_ptr<FindingSpool> findings_;
};

} // namespace report
