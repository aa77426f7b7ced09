// The migration report: what a conversion could not carry over one to one.
//
// A conversion that is given a FindingSink tells it, during the one pass it
// makes anyway, every record or value it drops, cuts, translates or makes
// ambiguous, and where that stands in the source. The sink writes each
// finding at once (as Polish text or tab-separated), so a report of any
// length takes no memory; only what the collision checks need is kept, in
// a compact form, until the end of the file. Standard library only.
#pragma once

#include "streams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace report {

// How much a kind of finding weighs for the technician.
enum class Weight : std::uint8_t {
    Collision, // two or more records hold the same value in the target
    ToAct,     // a record or value lost, cut or changed: listed one by one
    ByRule,    // what the formats translate for every file: only counted, no loss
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
    FieldCut,
    DroppedFieldData,
    ShortLine,
    SectionLineAsRecord,
    SkippedLines,
    AfterEndOfFile,
    PriceTypeTranslated,
    LimitRaised,
    CodeNumberZeros,
    // either
    FileAbandoned,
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
    {Kind::PluAbove1980, "numer_powyzej_1980", Weight::ToAct, "artykuł pominięty: numer powyżej 1980", ""},
    {Kind::PluSequenceBreak, "numeracja_przerwana", Weight::ToAct,
     "numeracja przerwana: ostatni przeniesiony rekord", ""},
    {Kind::PluAfterBreak, "za_przerwaniem", Weight::ToAct, "rekord nieprzeniesiony: za przerwaną numeracją", ""},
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
    {Kind::FieldCut, "pole_obciete", Weight::ToAct, "pole obcięte do 9 znaków", ""},
    {Kind::DroppedFieldData, "pola_pominiete", Weight::ToAct,
     "dane w polach, na które Dorin-K63 nie ma miejsca, pominięte", ""},
    {Kind::ShortLine, "krotki_wiersz", Weight::ToAct,
     "wiersz krótszy niż pola celu: dalsze kolumny przesunięte w lewo", "znaków"},
    {Kind::SectionLineAsRecord, "wiersz_sekcji_jako_rekord", Weight::ToAct, "wiersz sekcji odczytany jako rekord",
     ""},
    {Kind::SkippedLines, "pominiete_wiersze", Weight::ToAct, "wiersze pominięte: żadna sekcja ich nie czyta",
     "wierszy"},
    {Kind::AfterEndOfFile, "za_ctrl_z", Weight::ToAct, "dane za znakiem końca pliku (Ctrl-Z) pominięte", "bajtów"},
    {Kind::PriceTypeTranslated, "rodzaj_ceny", Weight::ByRule, "rodzaj ceny Ot, St, Do, Za przetłumaczony", ""},
    {Kind::LimitRaised, "limit_podniesiony", Weight::ByRule, "limit 0–7 podniesiony o 1", ""},
    {Kind::CodeNumberZeros, "numer_bez_zer", Weight::ByRule, "numer kodu bez dwóch zer z przodu", ""},

    {Kind::FileAbandoned, "blad_pliku", Weight::ToAct, "błąd pliku: plik nie został przeczytany w całości", ""},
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

// What a record is, as the report names it.
enum class RecordType : std::uint8_t { None, Article, Group, Code, Deposit };

inline constexpr std::uint64_t kNowhere = UINT64_MAX;

// A record as the report shows it: where it stands and what a person knows
// it by. The views hold as long as the finding is being written.
struct RecordRef {
    RecordType type = RecordType::None;
    std::uint64_t record = kNowhere; // PLU: index in the file from 0
    std::uint64_t byte = kNowhere;   // PLU: offset of its first byte
    std::uint64_t line = kNowhere;   // section file: line number from 1
    std::string_view number;         // bytes as the source holds them
    std::string_view name;
};

struct Finding {
    Kind kind;
    RecordRef record;
    std::string_view source;                // what the source held (bytes)
    std::string_view target;                // what the target holds (bytes)
    std::uint64_t count = kNowhere;         // in the kind's unit
    std::span<const RecordRef> others = {}; // a collision's other records
};

using Counts = std::array<std::uint64_t, kKindCount>;

// Takes the findings of one or more files, each between beginFile() and
// endFile(), and writes them as they come. A file left without endFile()
// (a file error stopped it) is closed by the next beginFile() or finish(),
// with a finding that says so.
class FindingSink {
public:
    virtual ~FindingSink() = default;

    void beginFile(std::string_view name);
    void add(const Finding& finding);
    // A by-rule translation, only counted.
    void count(Kind kind, std::uint64_t times = 1) { fileCounts_[static_cast<std::size_t>(kind)] += times; }
    // Closing counts of the file.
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
    virtual void writeFileStart(std::string_view name) = 0;
    virtual void writeFinding(std::string_view file, const Finding& finding) = 0;
    // The counts of `file`, or with `files` above 0 those of all files.
    virtual void writeCounts(std::string_view file, const Counts& counts, std::size_t files) = 0;
    virtual void writeOut() = 0;

private:
    void closeFile();

    std::string fileName_;
    bool fileOpen_ = false;
    std::size_t files_ = 0;
    Counts fileCounts_{};
    Counts totalCounts_{};
};

// Writes the findings as Polish text, a heading per file and the closing
// counts after each file.
std::unique_ptr<FindingSink> textReport(ByteSink& out);

// Writes one line per finding, tab-separated under a header line, then one
// line per kind counted.
std::unique_ptr<FindingSink> tabSeparatedReport(ByteSink& out);

// A value put together for a finding (hex digits, numbers, column lists)
// in a fixed buffer, so that no finding allocates.
class Text {
public:
    Text& add(std::string_view text)
    {
        const std::size_t n = std::min(text.size(), room());
        if (n > 0) // an empty view may have no data to copy from
            text.copy(end_, n);
        end_ += n;
        return *this;
    }
    Text& add(char c) { return add(std::string_view(&c, 1)); }
    Text& number(std::int64_t value)
    {
        end_ = std::to_chars(end_, bytes_.data() + bytes_.size(), value).ptr;
        return *this;
    }
    Text& hex(unsigned value, int digits);
    std::string_view view() const { return {bytes_.data(), static_cast<std::size_t>(end_ - bytes_.data())}; }

private:
    std::size_t room() const { return static_cast<std::size_t>(bytes_.data() + bytes_.size() - end_); }

    std::array<char, 512> bytes_{};
    char* end_ = bytes_.data();
};

// The records whose values may collide in the target, kept for one file,
// each once and as compactly as it can be read back: one byte for its type
// and which places it has, the places as variable-length integers (a byte
// offset that is the record's index times the record size not at all), a
// text of decimal digits (a number, a barcode) as its count and value, any
// other text as its bytes. A record's id is where it starts in the arena,
// so the ids of a file's records grow in file order; the arena holds up to
// 4 GiB.
class RecordStore {
public:
    using Id = std::uint32_t;

    // The most digits a text may have to be kept as one number.
    static constexpr std::size_t kLongestPacked = 19;

    // With `recordSize` above 0, a record whose byte offset is its index
    // times `recordSize` is kept without its offset.
    explicit RecordStore(std::uint64_t recordSize = 0)
        : recordSize_(recordSize)
    {
    }

    Id add(const RecordRef& record, std::string_view extra = {});

    // A record read back: its views point into the store and into itself,
    // where packed digits are written out again, so it stays where it was
    // read into.
    class Readback {
    public:
        Readback() = default;
        Readback(const Readback&) = delete;
        Readback& operator=(const Readback&) = delete;
        Readback(Readback&&) = delete;
        Readback& operator=(Readback&&) = delete;
        ~Readback() = default;

        const RecordRef& record() const { return record_; }
        std::string_view extra() const { return extra_; }

    private:
        friend class RecordStore;
        RecordRef record_;
        std::string_view extra_;
        std::array<char, kLongestPacked> numberDigits_{};
        std::array<char, kLongestPacked> nameDigits_{};
        std::array<char, kLongestPacked> extraDigits_{};
    };
    void read(Id id, Readback& into) const;

private:
    // Blocks of 1 MiB at most; the first ones are smaller, so that a small
    // file takes little memory. An id is a block's number and an offset in it.
    static constexpr unsigned kBlockBits = 20;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << kBlockBits;
    static constexpr std::size_t kFirstBlock = std::size_t{16} * 1024;

    const char* start(Id id) const { return blocks_[id >> kBlockBits].get() + (id & (kLargestBlock - 1)); }
    void newBlock();

    std::uint64_t recordSize_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockSize_ = 0;
    std::size_t usedInBlock_ = 0;
};

// A 32-bit hash of a key, for finding equal keys among many. Keys are short
// (numbers, names, barcodes): two loads of 8 bytes, which may overlap,
// cover any key of 8 to 16 bytes.
inline std::uint32_t keyHash(std::string_view key)
{
    const auto load = [&](std::size_t at, std::size_t size) {
        std::uint64_t word = 0;
        std::memcpy(&word, key.data() + at, size);
        return word;
    };
    const auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
        return hash ^ (hash >> 31);
    };
    const std::size_t n = key.size();
    std::uint64_t hash = 0x9E3779B97F4A7C15u ^ n;
    if (n >= 8) {
        for (std::size_t at = 0; at + 8 < n; at += 8)
            hash = mix(hash, load(at, 8));
        hash = mix(hash, load(n - 8, 8));
    } else if (n >= 4) {
        hash = mix(hash, load(0, 4) | load(n - 4, 4) << 32);
    } else if (n > 0) {
        hash = mix(hash, load(0, 1) | load(n / 2, 1) << 8 | load(n - 1, 1) << 16);
    }
    hash = (hash ^ (hash >> 29)) * 0x94D049BB133111EBu;
    return static_cast<std::uint32_t>(hash >> 32);
}

// Finds the records of a store that hold the same value. During the pass
// each record with a value costs one number, its key's hash and its id, in
// a flat array; after it the array is sorted in place, and records whose
// hashes meet are compared by their keys, read back from the store.
class CollisionIndex {
public:
    // A record's value as it is compared, from its number, name and extra
    // text; empty where it has none.
    using KeyOf = std::string_view (*)(std::string_view number, std::string_view name, std::string_view extra);

    CollisionIndex(Kind kind, KeyOf keyOf)
        : kind_(kind)
        , keyOf_(keyOf)
    {
    }

    // The record stored under `id`, whose key (keyOf of its texts, taken
    // where the caller holds them) is `key`. An empty key never collides.
    void add(std::string_view key, RecordStore::Id id)
    {
        if (key.empty())
            return;
        if (size_ == capacity_)
            grow();
        entries_[size_++] = std::uint64_t{keyHash(key)} << 32 | id;
    }
    // One finding per value held by two records or more, naming every one
    // of them, in the order of their first records.
    void report(const RecordStore& store, FindingSink& sink);

private:
    void grow();
    std::string_view keyOf(const RecordStore::Readback& stored) const
    {
        return keyOf_(stored.record().number, stored.record().name, stored.extra());
    }

    struct Free {
        // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): the entries are grown with std::realloc (see grow())
        void operator()(std::uint64_t* entries) const { std::free(entries); }
    };

    Kind kind_;
    KeyOf keyOf_;
    // hash << 32 | id; grown with std::realloc, which can move a large
    // block without copying it (nor touching its pages anew).
    std::unique_ptr<std::uint64_t[], Free> entries_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// `text` without the spaces at its end. Names stand in fields padded with
// spaces, so the end is looked for 8 bytes at a time.
inline std::string_view trimmedRight(std::string_view text)
{
    constexpr std::uint64_t kSpaces = 0x2020202020202020u;
    std::size_t end = text.size();
    for (; end >= 8; end -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + end - 8, 8);
        if (word == kSpaces)
            continue;
        // The last byte in memory that is no space: the highest such byte
        // of a little-endian word, the lowest of a big-endian one.
        const std::uint64_t differs = word ^ kSpaces;
        const int spacesAfter
            = (std::endian::native == std::endian::little ? std::countl_zero(differs) : std::countr_zero(differs))
            / 8;
        return text.substr(0, end - static_cast<std::size_t>(spacesAfter));
    }
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

} // namespace report
