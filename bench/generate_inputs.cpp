// Writes the benchmark inputs: Dorin-K61 section files and ORVA-R4 PLU
// databases of a chosen size, with realistic contents, from a fixed seed so
// that every run measures the same bytes.
//
//   bench_generate section BYTES FILE     groups, codes and deposits, full-width records
//   bench_generate section-shop CODES FILE   a shop's file: 60 groups, CODES codes, 20 deposits
//   bench_generate plu RECORDS FILE       articles 1, 2, ... in order (at most 1980)
//   bench_generate plu-tail BYTES FILE    1980 articles, then records numbered above 1980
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
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 20261215;

class Random {
public:
    std::uint64_t below(std::uint64_t bound) { return engine_() % bound; }
    char digit() { return static_cast<char>('0' + below(10)); }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items)
    {
        return items[below(N)];
    }

private:
    // NOLINTNEXTLINE(cert-msc51-cpp): the same inputs on every run, so that runs compare
    std::mt19937_64 engine_{kSeed};
};

// Article names as a shop keeps them: upper case, sizes with decimal commas,
// now and then a Polish letter in the register's 8-bit code page
// (\xA3 or \243 is Ł, \xB3 ł, \xA5 Ą, \x9C ś in Windows-1250).
constexpr std::array<std::string_view, 24> kWords{
    "MLEKO", "CHLEB",  "WODA",     "SER",     "JOGURT",    "MAS\xA3O", "KAWA",        "HERBATA",
    "SOK",   "PIWO",   "BU\xA3KA", "CUKIER",  "M\xA5KA",   "JAJA",     "KIE\243BASA", "SZYNKA",
    "OLEJ",  "RY\x9C", "MAKARON",  "KETCHUP", "CZEKOLADA", "BATON",    "CHIPSY",      "PAPIEROSY"};
constexpr std::array<std::string_view, 12> kSizes{"0,5L", "1,5L", "1L",   "0,33L", "250G", "500G",
                                                  "1KG",  "100G", "2,5%", "3,2%",  "6SZT", "10SZT"};
constexpr std::array<std::string_view, 4> kPriceTypes{"Ot,", "St,", "Do,", "Za,"};
constexpr std::array<std::string_view, 5> kVatRates{"A,", "B,", "C,", "D,", "E,"};

std::string articleName(Random& random)
{
    std::string name(random.pick(kWords));
    if (random.below(3) != 0) {
        name += ' ';
        name += random.pick(kWords);
    }
    name += ' ';
    name += random.pick(kSizes);
    return name;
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

std::string groupRecord(Random& random, unsigned group)
{
    std::string line;
    line += number(group, 2) + ",";                     // 3: number
    line += fitted(articleName(random), 24) + ",";      // 25: name
    line += random.pick(kVatRates);                     // 2: VAT
    line += priceColumns(random) + ",";                 // 10: price
    line += number(random.below(3), 2) + ",";           // 3: kind of sale
    line += std::string(1, ' ') + random.digit() + ","; // 3: limit, digit in the middle
    line += counter13(random);                          // 14: LDW
    line += counter9(random);                           // 10: LDI
    line += counter13(random);                          // 14: LOW
    line += counter9(random);                           // 10: LOI
    line += number(random.below(100), 2) + ",";         // 3
    line += number(random.below(100), 2) + ",";         // 3
    line += random.digit();                             // 1
    return line;
}

std::string codeRecord(Random& random, std::uint64_t code)
{
    std::string line;
    line += number(code, 16) + ",";                // 3 + 14: number
    line += fitted(articleName(random), 24) + ","; // 25: name
    line += number(1 + random.below(99), 2) + ","; // 3: group
    line += priceColumns(random) + ",";            // 10: price
    line += random.pick(kPriceTypes);              // 3: price type
    line += counter13(random);                     // 14: LDW
    line += counter9(random);                      // 10: LDI
    line += number(random.below(100), 2) + ",";    // 3
    line += std::string(1, random.digit()) + ",";  // 2
    line += std::string(1, random.digit()) + ",";  // 2
    line += counter9(random);                      // 10
    line += counter13(random);                     // 14
    line += digits(random, 9);                     // 9
    return line;
}

std::string depositRecord(Random& random, unsigned deposit)
{
    std::string line;
    line += number(deposit, 2) + ",";   // 3: number
    line += priceColumns(random) + ","; // 10: price
    for (int i = 0; i < 3; ++i) {
        line += counter13(random); // 14
        line += counter9(random);  // 10
    }
    line += counter13(random);  // 14
    line += digits(random, 10); // 10
    return line;
}

void require(bool condition, std::string_view what)
{
    if (!condition) {
        std::cerr << "bench_generate: " << what << '\n';
        std::exit(1);
    }
}

struct SectionCounts {
    std::uint64_t groups;
    std::uint64_t codes;
    std::uint64_t deposits;
};

// 99 groups, as many codes as fill the file to about `size` bytes, 50 deposits.
SectionCounts filling(std::uint64_t size)
{
    constexpr std::uint64_t kGroups = 99, kDeposits = 50;
    constexpr std::uint64_t kGroupLine = 101 + 2, kCodeLine = 122 + 2, kDepositLine = 109 + 2;
    const std::uint64_t fixed = kGroups * kGroupLine + kDeposits * kDepositLine + std::uint64_t{3} * 12;
    return {kGroups, size > fixed ? (size - fixed) / kCodeLine : 1, kDeposits};
}

// A shop's file: 60 groups, `codes` codes, 20 deposits.
SectionCounts shop(std::uint64_t codes) { return {60, codes, 20}; }

void writeSectionFile(std::ofstream& out, const SectionCounts& counts, Random& random)
{
    out << "[Grupy]\r\n";
    for (unsigned group = 1; group <= counts.groups; ++group) {
        const std::string line = groupRecord(random, group);
        require(line.size() == 101, "group record is not 101 bytes");
        out << line << "\r\n";
    }
    out << "[Kody]\r\n";
    std::uint64_t code = 5'900'000'000'000;
    for (std::uint64_t i = 0; i < counts.codes; ++i) {
        code += 1 + random.below(50);
        const std::string line = codeRecord(random, code);
        require(line.size() == 122, "code record is not 122 bytes");
        out << line << "\r\n";
    }
    out << "[Kaucje]\r\n";
    for (unsigned deposit = 1; deposit <= counts.deposits; ++deposit) {
        const std::string line = depositRecord(random, deposit);
        require(line.size() == 109, "deposit record is not 109 bytes");
        out << line << "\r\n";
    }
}

// One 34-byte ORVA-R4 record: number, 13 packed barcode digits, a name of up
// to 14 bytes padded with zeros, unit, packaging and other-price flag, tax
// rate, price in hundredths, four bytes the conversion never reads.
std::array<char, 34> pluRecord(Random& random, std::uint16_t recordNumber)
{
    std::array<unsigned char, 34> r{};
    r[0] = static_cast<unsigned char>(recordNumber & 0xFF);
    r[1] = static_cast<unsigned char>(recordNumber >> 8);
    r[2] = static_cast<unsigned char>(random.below(10));
    for (std::size_t i = 3; i <= 8; ++i)
        r[i] = static_cast<unsigned char>(random.below(10) << 4 | random.below(10));
    const std::string name = articleName(random);
    for (std::size_t i = 0; i < 14 && i < name.size(); ++i)
        r[9 + i] = static_cast<unsigned char>(name[i]);
    r[23] = static_cast<unsigned char>(random.below(8) << 5);
    r[24] = static_cast<unsigned char>((random.below(4) == 0 ? 1 + random.below(30) : 0) | random.below(2) << 7);
    r[25] = static_cast<unsigned char>(random.below(6) << 4);
    const std::uint32_t price = static_cast<std::uint32_t>(1 + random.below(999'999));
    for (std::size_t i = 0; i < 4; ++i)
        r[26 + i] = static_cast<unsigned char>(price >> (8 * i));
    for (std::size_t i = 30; i < 34; ++i)
        r[i] = static_cast<unsigned char>(random.below(256));
    std::array<char, 34> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(r[i]);
    return bytes;
}

void writePluFile(std::ofstream& out, std::uint64_t records, Random& random)
{
    constexpr std::uint16_t kHighestArticle = 1980;
    for (std::uint64_t i = 0; i < records; ++i) {
        // The first 1980 are the articles; after them, numbers run from 1981
        // to 65535 and round again, all of them beyond the table.
        const std::uint16_t recordNumber = i < kHighestArticle
            ? static_cast<std::uint16_t>(i + 1)
            : static_cast<std::uint16_t>(kHighestArticle + 1 + (i - kHighestArticle) % (65535 - kHighestArticle));
        const auto bytes = pluRecord(random, recordNumber);
        out.write(bytes.data(), bytes.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    require(words.size() == 3, "usage: bench_generate section|section-shop|plu|plu-tail COUNT FILE");
    const std::uint64_t count = std::stoull(words[1]);
    std::ofstream out(words[2], std::ios::binary | std::ios::trunc);
    require(out.good(), "cannot create " + words[2]);

    Random random;
    if (words[0] == "section")
        writeSectionFile(out, filling(count), random);
    else if (words[0] == "section-shop")
        writeSectionFile(out, shop(count), random);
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
