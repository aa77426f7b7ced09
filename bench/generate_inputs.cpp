// Writes the benchmark inputs: Dorin-K61 section files and ORVA-R4 PLU
// databases of a chosen size, with realistic contents, from a fixed seed so
// that every run measures the same bytes.
//
//   bench_generate section BYTES FILE     groups, codes and deposits, full-width records
//   bench_generate section-shop CODES FILE   a shop's file: 60 groups, CODES codes, 20 deposits
//   bench_generate plu RECORDS FILE       articles 1, 2, ... in order (at most 1980)
//   bench_generate plu-tail BYTES FILE    1980 articles, then records numbered above 1980
//   bench_generate section-repeated TIMES FILE   the shop's 5,000 codes, the whole list TIMES over
//   bench_generate section-names CODES FILE      one group, CODES codes of 16 random characters
//   bench_generate section-names-one-hash CODES FILE   the same, all names of one 32-bit hash under a
//                                          fixed function (below), as someone who knows it can make them
//
// Only the raw output of std::mt19937_64 is used (its sequence is fixed by
// the standard, unlike the distributions), so the files are the same on
// every standard library.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 20261215;

class Random {
public:
    std::uint64_t below(std::uint64_t bound) { return engine_() % bound; }
    char digit() { return static_cast<char>('0' + below(10)); }
    char digitBelow(std::uint64_t bound) { return static_cast<char>('0' + below(bound)); }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items)
    {
        return items[below(N)];
    }

private:
    // NOLINTNEXTLINE(cert-msc51-cpp): the same inputs on every run, so that runs compare
    std::mt19937_64 engine_{kSeed};
};

// Article names as a shop keeps them: upper case, sizes with decimal
// commas, Polish letters in the register's 8-bit code page (Windows-1250,
// in octal: \243 is Ł, \245 Ą, \214 Ś, \257 Ż, \312 Ę, \323 Ó, \321 Ń).
//
// A shop's names are mostly its own: a product, a brand or variant and a
// size, no two alike. Most fit the Dorin-K63's 16 characters or keep what
// tells them apart within them; a few long ones ("CZEKOLADA MLECZNA 100G" /
// "... 200G") become the same name when cut, as happens in a real shop.
constexpr std::array<std::string_view, 54> kProducts{
    "MLEKO",       "JOGURT",     "KEFIR",    "MA\214LANKA", "\214MIETANA", "SER",     "TWAR\323G", "MAS\243O",
    "MARGARYNA",   "CHLEB",      "BU\243KA", "BAGIETKA",    "WODA",        "SOK",     "NAP\323J",  "PIWO",
    "WINO",        "KAWA",       "HERBATA",  "CUKIER",      "M\245KA",     "RY\257",  "MAKARON",   "KASZA",
    "OLEJ",        "OCET",       "KETCHUP",  "MAJONEZ",     "MUSZTARDA",   "D\257EM", "MI\323D",   "SZYNKA",
    "KIE\243BASA", "PAR\323WKI", "BOCZEK",   "PASZTET",     "JAJA",        "LODY",    "BATON",     "CHIPSY",
    "CIASTKA",     "P\243ATKI",  "\257ELKI", "MYD\243O",    "SZAMPON",     "PROSZEK", "P\243YN",   "G\245BKI",
    "ZAPA\243KI",  "S\323L",     "SALAMI",   "KISIEL",      "BUDY\321",    "RYBA"};
constexpr std::array<std::string_view, 97> kBrands{
    "\243ACIATE",    "ZOTT",        "DANONE",     "WEDEL",    "MILKA",         "GOPLANA",  "TYMBARK",
    "HORTEX",        "\257YWIEC",   "TYSKIE",     "LECH",     "OKOCIM",        "JACOBS",   "TCHIBO",
    "LIPTON",        "SAGA",        "KOTLIN",     "KNORR",    "LUBELLA",       "BASIA",    "DIAMANT",
    "KRAKUS",        "MORLINY",     "LAYS",       "MAMA",     "FAIRY",         "LUDWIK",   "DOVE",
    "NIVEA",         "VELVET",      "PUDLISZ.",   "WINIARY",  "SOKO\243\323W", "DUDA",     "TARCZYN.",
    "BAKOMA",        "PI\245TNICA", "MLEKOVITA",  "SIERPC",   "KUJAWSKI",      "MONINI",   "PRYMAT",
    "KAMIS",         "DECANTA",     "HEINZ",      "HAJDUK",   "JUTRZENKA",     "SKAWINA",  "CISOW.",
    "NA\243\312CZ.", "KINGA",       "MUSZYNA",    "PRINCE",   "OREO",          "SNICKERS", "TWIX",
    "HARIBO",        "NESTLE",      "BIO",        "LIGHT",    "EXTRA",         "UHT",      "NAT.",
    "GAZ.",          "N/GAZ.",      "JASNE",      "CIEMNE",   "TRUSK.",        "WI\214N.", "POMAR.",
    "JAB\243K.",     "MIEL.",       "ROZP.",      "PE\243NE", "ZIARN.",        "DOMOWE",   "WIEJSKIE",
    "TRADYC.",       "CLASSIC",     "PREMIUM",    "MINI",     "MAXI",          "ZERO",     "S\243ODKIE",
    "KWA\214NE",     "OSTRE",       "\243AGODNE", "MALIN.",   "WANIL.",        "KAKAO",    "ORZECH.",
    "SEROWE",        "SOLONE",      "PAPRYK.",    "ZIO\243.", "CYTRYN.",       "PROMO"};
constexpr std::array<std::string_view, 16> kSizes{"0,5L", "1L",   "1,5L",  "0,33L", "2L",  "100G",
                                                  "200G", "250G", "400G",  "500G",  "1KG", "90G",
                                                  "150G", "6SZT", "10SZT", "8SZT"};
struct LongName {
    std::string_view product;
    std::string_view size;
};
constexpr std::array<LongName, 8> kLongNames{{
    {"CZEKOLADA MLECZNA", "100G"},
    {"CZEKOLADA MLECZNA", "200G"},
    {"PAPIER TOALETOWY", "4SZT"},
    {"PAPIER TOALETOWY", "8SZT"},
    {"P\243YN DO NACZY\321", "0,5L"},
    {"P\243YN DO NACZY\321", "1L"},
    {"JOGURT NATURALNY", "150G"},
    {"JOGURT NATURALNY", "400G"},
}};
constexpr std::array<std::string_view, 3> kGroupKinds{"", " PROMOCJA", " SEZONOWE"};
constexpr std::array<std::string_view, 4> kPriceTypes{"Ot,", "St,", "Do,", "Za,"};
constexpr std::array<std::string_view, 5> kVatRates{"A,", "B,", "C,", "D,", "E,"};

// The names of a shop: the long ones first, then each product with each
// brand or variant once (in an order fixed by the seed), in some size.
class ShopNames {
public:
    explicit ShopNames(Random& random)
        : random_(random)
    {
        order_.resize(kProducts.size() * kBrands.size());
        for (std::size_t i = 0; i < order_.size(); ++i)
            order_[i] = static_cast<std::uint32_t>(i);
        for (std::size_t i = order_.size() - 1; i > 0; --i) // Fisher-Yates
            std::swap(order_[i], order_[random.below(i + 1)]);
    }

    // The next name, at most `width` characters: the size goes first when
    // the whole name is longer.
    std::string next(std::size_t width)
    {
        const std::size_t at = next_++;
        if (at < kLongNames.size())
            return (std::string(kLongNames[at].product) + " " + std::string(kLongNames[at].size)).substr(0, width);
        const std::uint32_t pair = order_[(at - kLongNames.size()) % order_.size()];
        const std::string start = std::string(kProducts[pair % kProducts.size()]) + " "
            + std::string(kBrands[pair / kProducts.size()]);
        const std::string name = start + " " + std::string(random_.pick(kSizes));
        return (name.size() > width ? start : name).substr(0, width);
    }

private:
    Random& random_;
    std::vector<std::uint32_t> order_;
    std::size_t next_ = 0;
};

// For the throughput files, which hold far more codes than any shop: a
// product and a model code of six letters and digits, 16 characters at
// most, so that the names stay apart.
std::string fillerName(Random& random)
{
    static constexpr std::string_view kModelCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name(random.pick(kProducts));
    name += ' ';
    for (int i = 0; i < 6; ++i)
        name += kModelCharacters[random.below(kModelCharacters.size())];
    return name.substr(0, 16);
}

// Text cut or padded with spaces to `width`.
std::string fitted(std::string text, std::size_t width)
{
    text.resize(width, ' ');
    return text;
}

std::string digits(Random& random, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += random.digit();
    return text;
}

// Right-aligned decimal with zero padding, e.g. number(7, 2) == "07".
std::string number(std::uint64_t value, std::size_t width)
{
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

// A price in the 9 columns before its separator: "    12.50".
std::string priceColumns(Random& random)
{
    const std::uint64_t hundredths = 1 + random.below(99'999);
    const std::string text = std::to_string(hundredths / 100) + "." + number(hundredths % 100, 2);
    return std::string(9 - text.size(), ' ') + text;
}

// Counters fields (LDW, LOW: 13 columns; LDI, LOI: 9 columns), each with its comma.
std::string counter13(Random& random) { return digits(random, 13) + ","; }
std::string counter9(Random& random) { return digits(random, 9) + ","; }

// A group per product, then the same again on offer and for the season.
std::string groupName(unsigned group)
{
    const unsigned index = group - 1;
    return std::string(kProducts[index % kProducts.size()])
        + std::string(kGroupKinds[index / kProducts.size() % kGroupKinds.size()]);
}

// Zeros in the 2, 9 or 13 columns before a separator, or now and then data.
std::string zerosOr(Random& random, std::size_t columns, unsigned percentWithData)
{
    return (random.below(100) < percentWithData ? digits(random, columns) : std::string(columns, '0')) + ",";
}

std::string groupRecord(Random& random, unsigned group)
{
    std::string line;
    line += number(group, 2) + ",";                           // 3: number
    line += fitted(groupName(group), 24) + ",";               // 25: name
    line += random.pick(kVatRates);                           // 2: VAT
    line += priceColumns(random) + ",";                       // 10: price
    line += number(random.below(3), 2) + ",";                 // 3: kind of sale
    line += std::string(1, ' ') + random.digitBelow(8) + ","; // 3: limit 0..7, in the middle
    line += counter13(random);                                // 14: LDW
    line += counter9(random);                                 // 10: LDI
    line += counter13(random);                                // 14: LOW
    line += counter9(random);                                 // 10: LOI
    // Three settings the Dorin-K63 has no place for; a few groups use them.
    line += zerosOr(random, 2, 10);                            // 3
    line += zerosOr(random, 2, 5);                             // 3
    line += std::string(1, random.below(100) < 5 ? '1' : '0'); // 1
    return line;
}

// Drinks in bottles carry a deposit: a price and the deposit's number in
// fields the Dorin-K63 has no place for.
bool bottled(std::string_view name)
{
    for (const std::string_view drink : {"WODA", "SOK", "PIWO", "NAP\323J", "WINO"})
        if (name.starts_with(drink))
            return true;
    return false;
}

std::string codeRecord(Random& random, std::uint64_t code, const std::string& name)
{
    std::string line;
    line += number(code, 16) + ",";                // 3 + 14: number
    line += fitted(name, 24) + ",";                // 25: name
    line += number(1 + random.below(99), 2) + ","; // 3: group
    line += priceColumns(random) + ",";            // 10: price
    line += random.pick(kPriceTypes);              // 3: price type
    line += counter13(random);                     // 14: LDW
    line += counter9(random);                      // 10: LDI
    // Six more settings the Dorin-K63 has no place for: flags, and for a
    // bottled drink its deposit.
    const bool deposit = bottled(name) && random.below(2) == 0;
    line += deposit ? "01," : "00,";                                                       // 3
    line += zerosOr(random, 1, 3);                                                         // 2
    line += zerosOr(random, 1, 3);                                                         // 2
    line += deposit ? std::string("000000.50,") : std::string("000000.00,");               // 10
    line += deposit ? number(1 + random.below(20), 13) + "," : std::string(13, '0') + ","; // 14
    line += deposit ? number(1 + random.below(20), 9) : std::string(9, '0');               // 9
    return line;
}

std::string depositRecord(Random& random, unsigned deposit)
{
    std::string line;
    line += number(deposit, 2) + ",";   // 3: number
    line += priceColumns(random) + ","; // 10: price
    for (int i = 0; i < 2; ++i) {
        line += counter13(random); // 14
        line += counter9(random);  // 10
    }
    // Four fields the Dorin-K63 has no place for, empty here.
    line += std::string(13, '0') + ","; // 14
    line += std::string(9, '0') + ",";  // 10
    line += std::string(13, '0') + ","; // 14
    line += std::string(10, '0');       // 10
    return line;
}

void require(bool condition, std::string_view what)
{
    if (!condition) {
        std::cerr << "bench_generate: " << what << '\n';
        std::exit(1);
    }
}

// How the codes of a section file are named.
enum class Names {
    Filler, // a product and a model code (fillerName)
    Shop,   // a shop's names (ShopNames)
    Given,  // the names of SectionCounts::given, in turn
};

struct SectionCounts {
    std::uint64_t groups;
    std::uint64_t codes;
    std::uint64_t deposits;
    Names names;
    std::vector<std::string> given{};
    // The list of codes written this many times over, each time with the
    // same numbers and names and fresh prices and counters: a file joined
    // to itself again and again.
    std::uint64_t times = 1;
};

// 99 groups, as many codes as fill the file to about `size` bytes, 50
// deposits; names made up so that they stay apart.
SectionCounts filling(std::uint64_t size)
{
    constexpr std::uint64_t kGroups = 99, kDeposits = 50;
    constexpr std::uint64_t kGroupLine = 101 + 2, kCodeLine = 122 + 2, kDepositLine = 109 + 2;
    const std::uint64_t fixed = kGroups * kGroupLine + kDeposits * kDepositLine + std::uint64_t{3} * 12;
    return {kGroups, size > fixed ? (size - fixed) / kCodeLine : 1, kDeposits, Names::Filler};
}

// A shop's file: 60 groups, `codes` codes with a shop's names, 20 deposits.
SectionCounts shop(std::uint64_t codes) { return {60, codes, 20, Names::Shop}; }

// One group, one deposit, a code for each of `names`.
SectionCounts named(std::vector<std::string> names)
{
    const std::uint64_t codes = names.size();
    return {1, codes, 1, Names::Given, std::move(names)};
}

void writeSectionFile(std::ofstream& out, const SectionCounts& counts, Random& random)
{
    ShopNames shopNames(random);
    out << "[Grupy]\r\n";
    for (unsigned group = 1; group <= counts.groups; ++group) {
        const std::string line = groupRecord(random, group);
        require(line.size() == 101, "group record is not 101 bytes");
        out << line << "\r\n";
    }
    out << "[Kody]\r\n";
    // Kept only where the list is written again.
    std::vector<std::pair<std::uint64_t, std::string>> written;
    const auto writeCode = [&](std::uint64_t code, const std::string& name) {
        const std::string line = codeRecord(random, code, name);
        require(line.size() == 122, "code record is not 122 bytes");
        out << line << "\r\n";
    };
    std::uint64_t code = 5'900'000'000'000;
    for (std::uint64_t i = 0; i < counts.codes; ++i) {
        code += 1 + random.below(50);
        const std::string name = counts.names == Names::Shop ? shopNames.next(24)
            : counts.names == Names::Given                   ? counts.given[i]
                                                             : fillerName(random);
        writeCode(code, name);
        if (counts.times > 1)
            written.emplace_back(code, name);
    }
    for (std::uint64_t time = 1; time < counts.times; ++time)
        for (const auto& [again, name] : written)
            writeCode(again, name);
    out << "[Kaucje]\r\n";
    for (unsigned deposit = 1; deposit <= counts.deposits; ++deposit) {
        const std::string line = depositRecord(random, deposit);
        require(line.size() == 109, "deposit record is not 109 bytes");
        out << line << "\r\n";
    }
}

// Names that a hash meant to find equal ones among many must not make
// slow: 16 characters each, from the printable ASCII characters but the
// space (a name's spaces at its end are not compared) and the comma.
constexpr std::size_t kNameLength = 16;

bool nameCharacter(unsigned char c) { return c > ' ' && c < 0x7F && c != ','; }

constexpr std::uint64_t kMix = 0xBF58476D1CE4E5B9u;
constexpr std::uint64_t kFinal = 0x94D049BB133111EBu;
constexpr std::uint64_t kStart = 0x9E3779B97F4A7C15u ^ kNameLength;

// The fixed 32-bit hash the collision index once used, for a key of 16
// bytes: the start mixed with each 8-byte half, the first byte lowest,
// then a final mix, whose top 32 bits are the hash.
std::uint64_t mixed(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * kMix;
    return hash ^ (hash >> 31);
}

std::uint64_t finished(std::uint64_t hash) { return (hash ^ (hash >> 29)) * kFinal; }

std::uint64_t halfOf(const std::string& name, std::size_t at)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(name[at + i])} << (8 * i);
    return word;
}

std::uint32_t fixedHash(const std::string& name)
{
    return static_cast<std::uint32_t>(finished(mixed(mixed(kStart, halfOf(name, 0)), halfOf(name, 8))) >> 32);
}

// Each step of that hash can be undone: an odd multiplier has an inverse
// modulo 2^64 (Newton's iteration doubles its correct low bits each
// time), and x ^ (x >> s) is undone by the same shifts applied again.
constexpr std::uint64_t inverseOf(std::uint64_t odd)
{
    std::uint64_t inverse = odd; // right in its low 3 bits
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}
static_assert(inverseOf(kMix) * kMix == 1 && inverseOf(kFinal) * kFinal == 1);

std::uint64_t unshifted(std::uint64_t value, unsigned shift)
{
    std::uint64_t x = value;
    for (unsigned s = shift; s < 64; s += shift)
        x ^= value >> s;
    return x;
}

// A mix of a hash and a word that left `after`: given one of the two, the
// other.
std::uint64_t otherOfMix(std::uint64_t after, std::uint64_t known)
{
    return unshifted(after, 31) * inverseOf(kMix) ^ known;
}

std::vector<unsigned char> nameAlphabet()
{
    std::vector<unsigned char> alphabet;
    for (unsigned c = 0; c < 0x100; ++c)
        if (nameCharacter(static_cast<unsigned char>(c)))
            alphabet.push_back(static_cast<unsigned char>(c));
    return alphabet;
}

std::string nameOf(std::uint64_t first, std::uint64_t second)
{
    std::string name(kNameLength, ' ');
    for (std::size_t i = 0; i < 8; ++i) {
        name[i] = static_cast<char>(first >> (8 * i));
        name[8 + i] = static_cast<char>(second >> (8 * i));
    }
    return name;
}

// `count` names of one fixed hash: the state before the final mix is fixed
// once; for each second half tried in turn, the first half that leads to it
// follows, and is kept where all its bytes are name characters (about one
// try in 3,300).
std::vector<std::string> namesOfOneHash(std::uint64_t count)
{
    constexpr std::uint64_t kTarget = 0x5EC7E75EC7E75EC7u;
    const std::uint64_t beforeFinal = unshifted(kTarget * inverseOf(kFinal), 29);
    std::vector<std::string> names;
    std::array<unsigned char, 8> second{};
    std::uint64_t characters = 0; // the name characters, as a number in their base
    const std::vector<unsigned char> alphabet = nameAlphabet();
    while (names.size() < count) {
        std::uint64_t digits = characters++;
        for (unsigned char& c : second) {
            c = alphabet[digits % alphabet.size()];
            digits /= alphabet.size();
        }
        std::uint64_t secondWord = 0;
        for (std::size_t i = 0; i < 8; ++i)
            secondWord |= std::uint64_t{second[i]} << (8 * i);
        const std::uint64_t firstWord = otherOfMix(otherOfMix(beforeFinal, secondWord), kStart);
        bool printable = true;
        for (std::size_t i = 0; i < 8 && printable; ++i)
            printable = nameCharacter(static_cast<unsigned char>(firstWord >> (8 * i)));
        if (printable)
            names.push_back(nameOf(firstWord, secondWord));
    }
    for (const std::string& name : names)
        require(fixedHash(name) == fixedHash(names.front()), "a name of another hash");
    return names;
}

// `count` names of 16 name characters drawn at random: the same length
// and alphabet, no hash in common.
std::vector<std::string> randomNames(Random& random, std::uint64_t count)
{
    const std::vector<unsigned char> alphabet = nameAlphabet();
    std::vector<std::string> names(count, std::string(kNameLength, ' '));
    for (std::string& name : names)
        for (char& c : name)
            c = static_cast<char>(alphabet[random.below(alphabet.size())]);
    return names;
}

// One 34-byte ORVA-R4 record: number, 13 packed barcode digits, a name of up
// to 14 bytes padded with zeros, unit, packaging and other-price flag, tax
// rate, price in hundredths, four bytes the conversion never reads.
std::array<char, 34> pluRecord(Random& random, std::uint16_t recordNumber, const std::string& name)
{
    std::array<unsigned char, 34> r{};
    r[0] = static_cast<unsigned char>(recordNumber & 0xFF);
    r[1] = static_cast<unsigned char>(recordNumber >> 8);
    r[2] = static_cast<unsigned char>(random.below(10));
    for (std::size_t i = 3; i <= 8; ++i)
        r[i] = static_cast<unsigned char>(random.below(10) << 4 | random.below(10));
    for (std::size_t i = 0; i < 14 && i < name.size(); ++i)
        r[9 + i] = static_cast<unsigned char>(name[i]);
    r[23] = static_cast<unsigned char>(random.below(8) << 5);
    r[24] = static_cast<unsigned char>((random.below(4) == 0 ? 1 + random.below(20) : 0) | random.below(2) << 7);
    r[25] = static_cast<unsigned char>(random.below(6) << 4);
    const std::uint32_t price = static_cast<std::uint32_t>(1 + random.below(999'999));
    for (std::size_t i = 0; i < 4; ++i)
        r[26 + i] = static_cast<unsigned char>(price >> (8 * i));
    // Bytes 30 to 33 are left zero: what they hold in a register is not known.
    std::array<char, 34> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(r[i]);
    return bytes;
}

void writePluFile(std::ofstream& out, std::uint64_t records, Random& random)
{
    constexpr std::uint16_t kHighestArticle = 1980;
    ShopNames names(random);
    for (std::uint64_t i = 0; i < records; ++i) {
        // The first 1980 are the articles; after them, numbers run from 1981
        // to 65535 and round again, all of them beyond the table.
        const std::uint16_t recordNumber = i < kHighestArticle
            ? static_cast<std::uint16_t>(i + 1)
            : static_cast<std::uint16_t>(kHighestArticle + 1 + (i - kHighestArticle) % (65535 - kHighestArticle));
        const auto bytes = pluRecord(random, recordNumber, names.next(14));
        out.write(bytes.data(), bytes.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    require(words.size() == 3,
            "usage: bench_generate "
            "section|section-shop|section-repeated|section-names|section-names-one-hash|plu|plu-tail COUNT FILE");
    const std::uint64_t count = std::stoull(words[1]);
    std::ofstream out(words[2], std::ios::binary | std::ios::trunc);
    require(out.good(), "cannot create " + words[2]);

    Random random;
    if (words[0] == "section")
        writeSectionFile(out, filling(count), random);
    else if (words[0] == "section-shop")
        writeSectionFile(out, shop(count), random);
    else if (words[0] == "section-repeated") {
        SectionCounts counts = shop(5000);
        counts.times = count;
        writeSectionFile(out, counts, random);
    } else if (words[0] == "section-names")
        writeSectionFile(out, named(randomNames(random, count)), random);
    else if (words[0] == "section-names-one-hash")
        writeSectionFile(out, named(namesOfOneHash(count)), random);
    else if (words[0] == "plu")
        writePluFile(out, count < 1980 ? count : 1980, random);
    else if (words[0] == "plu-tail")
        writePluFile(out, count / 34, random);
    else
        require(false, "unknown kind " + words[0]);

    out.close();
    require(out.good(), "cannot write " + words[2]);
    return 0;
}
