#include "report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace report {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isVisible(unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; }

// Whether each of the 8 bytes of `word` is visible and no `alsoEscaped`:
// most of what a report quotes is, and is then copied 8 bytes at a time.
// The tests are exact for "any byte": a borrow or carry only ever starts
// at a byte that is itself found.
bool allVisible(std::uint64_t word, char alsoEscaped)
{
    constexpr std::uint64_t kEach = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x80 * kEach;
    constexpr std::uint64_t kLow7 = 0x7F * kEach;
    const auto zeroByte = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    const std::uint64_t below20 = (word - 0x20 * kEach) & ~word & kHigh;
    const std::uint64_t from7F = (((word & kLow7) + kEach) | word) & kHigh;
    const std::uint64_t escaped
        = zeroByte(word ^ ('\\' * kEach)) | zeroByte(word ^ (static_cast<unsigned char>(alsoEscaped) * kEach));
    return (below20 | from7F | escaped) == 0;
}

// What is written in place of a byte that is not shown as it is: "\xNN".
constexpr std::size_t kEscapedWidth = 4;

// A report is written in pieces smaller than a target's: most reports are
// short, and every page of a buffer costs a fault when it is first written.
constexpr std::size_t kReportBufferSize = std::size_t{16} * 1024;

// Output through a BufferedWriter, with bytes of the source shown so that a
// person can read them and no tab or line break gets into a line.
class Out {
public:
    explicit Out(ByteSink& sink)
        : out_(sink, kReportBufferSize)
    {
    }

    Out& text(std::string_view text)
    {
        if (!text.empty()) // an empty view may have no data to copy from
            out_.write(text);
        return *this;
    }
    Out& number(std::uint64_t value)
    {
        char digits[20];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.write({digits, static_cast<std::size_t>(end - digits)});
        return *this;
    }
    // Printable ASCII as it is, every other byte and the backslash as
    // "\xNN"; `alsoEscaped` names one more character to escape.
    Out& bytes(std::string_view bytes, char alsoEscaped = '\\')
    {
        constexpr std::size_t kPiece = 1024;
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
            const std::string_view piece = bytes.substr(at, kPiece);
            char* to = out_.room(piece.size() * kEscapedWidth);
            char* const start = to;
            std::size_t done = 0;
            for (; done + 8 <= piece.size(); done += 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, piece.data() + done, 8);
                if (allVisible(word, alsoEscaped)) {
                    std::memcpy(to, &word, 8);
                    to += 8;
                } else {
                    to = shown(piece.substr(done, 8), alsoEscaped, to);
                }
            }
            to = shown(piece.substr(done), alsoEscaped, to);
            out_.advance(static_cast<std::size_t>(to - start));
        }
        return *this;
    }
    // A file name as the user gave it: UTF-8 letters stay, control
    // characters and the backslash are escaped.
    Out& fileName(std::string_view name)
    {
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte >= 0x20 && byte != 0x7F && c != '\\') || byte >= 0x80) {
                out_.put(c);
                continue;
            }
            const char escaped[] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
            out_.write({escaped, sizeof escaped});
        }
        return *this;
    }
    void flush() { out_.flush(); }

private:
    // `bytes` as bytes() shows them, written at `to`; returns their end.
    static char* shown(std::string_view bytes, char alsoEscaped, char* to)
    {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (isVisible(byte) && c != alsoEscaped) {
                *to++ = c;
                continue;
            }
            *to++ = '\\';
            *to++ = 'x';
            *to++ = kHexDigits[byte >> 4];
            *to++ = kHexDigits[byte & 0xF];
        }
        return to;
    }

    BufferedWriter out_;
};

std::string_view weightId(Weight weight)
{
    switch (weight) {
    case Weight::Collision: return "kolizja";
    case Weight::ToAct: return "do_poprawienia";
    case Weight::ByRule: return "wg_reguly";
    }
    return {};
}

std::string_view typeId(RecordType type)
{
    switch (type) {
    case RecordType::None: return {};
    case RecordType::Article: return "artykul";
    case RecordType::Group: return "grupa";
    case RecordType::Code: return "kod";
    case RecordType::Deposit: return "kaucja";
    }
    return {};
}

std::string_view typeLabel(RecordType type)
{
    return type == RecordType::Article ? std::string_view("artykuł") : typeId(type);
}

bool mustBeActedOn(Kind kind) { return infoOf(kind).weight != Weight::ByRule; }

std::uint64_t toActIn(const Counts& counts)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kKindCount; ++i)
        if (mustBeActedOn(kKinds[i].kind))
            sum += counts[i];
    return sum;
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

// Place numbers are stored as variable-length integers, seven bits a byte.
char* putNumber(char* to, std::uint64_t value)
{
    while (value >= 0x80) {
        *to++ = static_cast<char>(value | 0x80);
        value >>= 7;
    }
    *to++ = static_cast<char>(value);
    return to;
}

const char* getNumber(const char* from, std::uint64_t& value)
{
    value = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*from++);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return from;
    }
}

constexpr std::size_t kLongestNumber = 10; // a 64-bit number in seven-bit bytes

// A stored text starts with one byte: below kPacked its length, its bytes
// following; from kPacked up a count of decimal digits, their value
// following in as few bytes as that many digits need. Longer texts are cut,
// which no number or name the conversions store comes near.
constexpr unsigned kPacked = 0x80;
constexpr std::size_t kLongestStoredText = kPacked - 1;

// Bytes that the value of `digits` decimal digits takes.
constexpr std::array<unsigned char, RecordStore::kLongestPacked + 1> kPackedBytes
    = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 8};

constexpr bool packedBytesSuffice()
{
    for (std::size_t digits = 1; digits < kPackedBytes.size(); ++digits) {
        std::uint64_t largest = 0;
        for (std::size_t i = 0; i < digits; ++i)
            largest = largest * 10 + 9;
        if (kPackedBytes[digits] < 8 && largest >> (8 * kPackedBytes[digits]) != 0)
            return false;
    }
    return true;
}
static_assert(packedBytesSuffice(), "each count of digits has room for its largest value");

constexpr std::uint64_t kEachByte = 0x0101010101010101u;

// The 8 bytes at `from`, the first one lowest.
std::uint64_t firstByteLowest(const char* from)
{
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, from, 8);
    } else {
        for (unsigned i = 0; i < 8; ++i)
            word |= std::uint64_t{static_cast<unsigned char>(from[i])} << (8 * i);
    }
    return word;
}

// Whether the 8 bytes of `word` are decimal digits: with '0' taken off, a
// digit is a byte of 0 to 9, the only ones that adding 0x76 leaves below 0x80.
bool eightDigits(std::uint64_t word)
{
    const std::uint64_t x = word ^ ('0' * kEachByte);
    return (((x + 0x76 * kEachByte) | x) & (0x80 * kEachByte)) == 0;
}

// The value of the 8 digits of `word`, first digit lowest: neighbouring
// digits, pairs and fours joined in place, no lane overflowing into the next.
std::uint64_t valueOfEightDigits(std::uint64_t word)
{
    std::uint64_t x = word & (0x0F * kEachByte);
    x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFu;
    x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFu;
    return (x * 10000 + (x >> 32)) & 0xFFFFFFFFu;
}

// The value of a text of 1 to kLongestPacked decimal digits; false for any
// other text. Numbers and barcodes go 8 digits at a time, and a name fails
// at its first 8 bytes.
bool valueOfDigits(std::string_view text, std::uint64_t& value)
{
    if (text.empty() || text.size() > RecordStore::kLongestPacked)
        return false;
    value = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        const std::uint64_t word = firstByteLowest(text.data() + at);
        if (!eightDigits(word))
            return false;
        value = value * 100'000'000 + valueOfEightDigits(word);
    }
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

// The names stored are short: two fixed-size copies, which may overlap,
// cover any length from their size up to twice it.
char* putBytes(char* to, std::string_view text)
{
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n > 0) { // an empty view may have no data to copy from
        std::memcpy(to, from, n);
    }
    return to + n;
}

char* putText(char* to, std::string_view text)
{
    std::uint64_t value = 0;
    if (valueOfDigits(text, value)) {
        *to++ = static_cast<char>(kPacked | text.size());
        // All 8 bytes written, the lowest first; those past the value's are
        // written over by what follows; a text has room for 1 + 127 bytes.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(to, &value, 8);
        } else {
            for (std::size_t i = 0; i < 8; ++i)
                to[i] = static_cast<char>(value >> (8 * i));
        }
        return to + kPackedBytes[text.size()];
    }
    text = text.substr(0, kLongestStoredText);
    *to++ = static_cast<char>(text.size());
    return putBytes(to, text);
}

// `digits` receives the digits of a packed text.
const char* getText(const char* from, std::string_view& text,
                    std::array<char, RecordStore::kLongestPacked>& digits)
{
    const auto lead = static_cast<unsigned char>(*from++);
    if (lead < kPacked) {
        text = {from, lead};
        return from + lead;
    }
    const std::size_t count = lead & ~kPacked;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kPackedBytes[count]; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(*from++)} << (8 * i);
    for (std::size_t i = count; i-- > 0; value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    text = {digits.data(), count};
    return from;
}

// The first byte of a stored record: its type and which of its parts follow.
constexpr unsigned kTypeBits = 0x07;
constexpr unsigned kHasRecord = 0x08;
constexpr unsigned kHasByte = 0x10;      // stored
constexpr unsigned kByteOfRecord = 0x20; // its index times the record size
constexpr unsigned kHasLine = 0x40;
constexpr unsigned kHasExtra = 0x80;

void insertionSort(std::uint64_t* first, std::size_t size)
{
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint64_t value = first[i];
        std::size_t j = i;
        for (; j > 0 && first[j - 1] > value; --j)
            first[j] = first[j - 1];
        first[j] = value;
    }
}

// Moves each number into the bucket of its digit: the `bits` bits from
// `shift` up. `starts` (2^bits + 1 counts, zero) receives where each bucket
// starts, the last one the end; `next` (2^bits) is scratch. A number is
// taken from the first place not yet filled and swapped along into its
// bucket until one for that place turns up: no copy of the numbers.
template <typename Count>
void distribute(std::uint64_t* first, std::size_t size, unsigned shift, unsigned bits, Count* starts, Count* next)
{
    const std::size_t digits = std::size_t{1} << bits;
    const auto digit
        = [shift, digits](std::uint64_t value) { return static_cast<std::size_t>(value >> shift) & (digits - 1); };
    for (std::size_t i = 0; i < size; ++i)
        ++starts[digit(first[i]) + 1];
    for (std::size_t d = 0; d < digits; ++d)
        starts[d + 1] += starts[d];
    std::copy(starts, starts + digits, next);
    for (std::size_t d = 0; d < digits; ++d) {
        while (next[d] < starts[d + 1]) {
            std::uint64_t value = first[next[d]];
            for (std::size_t home = digit(value); home != d; home = digit(value))
                std::swap(value, first[next[home]++]);
            first[next[d]++] = value;
        }
    }
}

// Numbers that agree from bit `shift` up, still to be sorted by the bits
// below.
struct Bucket {
    std::uint64_t* first;
    std::size_t size;
    unsigned shift;
};

// Splits a bucket by its next kBits bits; the parts that need sorting are
// added to `pending`.
template <unsigned kBits>
void split(const Bucket& bucket, std::vector<Bucket>& pending)
{
    constexpr std::size_t kDigits = std::size_t{1} << kBits;
    const unsigned shift = bucket.shift - kBits;
    std::array<std::size_t, kDigits + 1> starts{};
    std::array<std::size_t, kDigits> next{};
    distribute(bucket.first, bucket.size, shift, kBits, starts.data(), next.data());
    for (std::size_t d = 0; d < kDigits; ++d)
        if (starts[d + 1] - starts[d] > 1)
            pending.push_back({bucket.first + starts[d], starts[d + 1] - starts[d], shift});
}

// Sorts each bucket, one at a time from a list rather than by recursion:
// small ones by insertion; others by digits of 8 bits where they are large,
// of 4 where a digit of 8 would spend more on its 256 counts than on the
// numbers.
void sortBuckets(std::vector<Bucket>& pending)
{
    constexpr std::size_t kSmall = 32;
    constexpr std::size_t kLarge = 256;
    while (!pending.empty()) {
        const Bucket bucket = pending.back();
        pending.pop_back();
        if (bucket.size <= kSmall || bucket.shift < 4) // below 4 bits: 8 numbers at most, all different
            insertionSort(bucket.first, bucket.size);
        else if (bucket.size > kLarge && bucket.shift >= 8)
            split<8>(bucket, pending);
        else
            split<4>(bucket, pending);
    }
}

// The hash << 32 | id numbers of an index, in order. The first digit is as
// wide as leaves buckets of about four numbers, but 11 bits at most: each
// bucket fills at a place of its own, and with more of them than the cache
// holds every move misses it (1.6 million numbers took twice the time with
// 16 bits as with 12). Ids are 32 bits, so there are fewer than 2^32
// numbers and 32-bit counts suffice.
void sortEntries(std::uint64_t* first, std::size_t size)
{
    constexpr unsigned kFewestBits = 8;
    constexpr unsigned kMostBits = 11;
    const unsigned bits = std::clamp(static_cast<unsigned>(std::bit_width(size / 4)), kFewestBits, kMostBits);
    const unsigned shift = 64 - bits;
    const std::size_t digits = std::size_t{1} << bits;
    std::vector<std::uint32_t> counts(2 * digits + 1);
    std::uint32_t* const starts = counts.data();
    distribute(first, size, shift, bits, starts, starts + digits + 1);
    std::vector<Bucket> pending;
    for (std::size_t d = 0; d < digits; ++d)
        if (starts[d + 1] - starts[d] > 1)
            pending.push_back({first + starts[d], starts[d + 1] - starts[d], shift});
    sortBuckets(pending);
}

} // namespace

void FindingSink::beginFile(std::string_view name)
{
    closeFile();
    fileName_.assign(name);
    fileOpen_ = true;
    fileCounts_ = {};
    writeFileStart(name);
}

void FindingSink::add(const Finding& finding)
{
    ++fileCounts_[static_cast<std::size_t>(finding.kind)];
    writeFinding(fileName_, finding);
}

void FindingSink::endFile()
{
    if (!fileOpen_)
        return;
    fileOpen_ = false;
    ++files_;
    for (std::size_t i = 0; i < kKindCount; ++i)
        totalCounts_[i] += fileCounts_[i];
    writeCounts(fileName_, fileCounts_, 0);
}

void FindingSink::closeFile()
{
    if (fileOpen_)
        add({.kind = Kind::FileAbandoned, .record = {}, .source = {}, .target = {}});
    endFile();
}

void FindingSink::finish()
{
    closeFile();
    if (files_ > 1)
        writeCounts({}, totalCounts_, files_);
    writeOut();
}

std::uint64_t FindingSink::toActOn() const
{
    return toActIn(totalCounts_) + (fileOpen_ ? toActIn(fileCounts_) : 0);
}

std::unique_ptr<FindingSink> textReport(ByteSink& out) { return std::make_unique<TextReport>(out); }

std::unique_ptr<FindingSink> tabSeparatedReport(ByteSink& out)
{
    return std::make_unique<TabSeparatedReport>(out);
}

Text& Text::hex(unsigned value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        add(kHexDigits[(value >> shift) & 0xF]);
    return *this;
}

void RecordStore::newBlock()
{
    if (blocks_.size() == std::size_t{1} << (32 - kBlockBits))
        throw std::length_error("za dużo rekordów do sprawdzenia kolizji");
    blockSize_ = blocks_.empty() ? kFirstBlock : std::min(2 * blockSize_, kLargestBlock);
    blocks_.emplace_back(new char[blockSize_]); // left uninitialised: written before it is read
    usedInBlock_ = 0;
}

RecordStore::Id RecordStore::add(const RecordRef& record, std::string_view extra)
{
    constexpr std::size_t kMost = 1 + 3 * kLongestNumber + 3 * (1 + kLongestStoredText);
    static_assert(kMost <= kFirstBlock);
    if (usedInBlock_ + kMost > blockSize_)
        newBlock();
    const auto id = static_cast<Id>((blocks_.size() - 1) << kBlockBits | usedInBlock_);
    char* const start = blocks_.back().get() + usedInBlock_;
    char* to = start + 1;
    unsigned head = static_cast<unsigned>(record.type) & kTypeBits;
    if (record.record != kNowhere) {
        head |= kHasRecord;
        to = putNumber(to, record.record);
    }
    if (record.byte != kNowhere) {
        const bool ofRecord
            = recordSize_ > 0 && record.record != kNowhere && record.byte == record.record * recordSize_;
        head |= ofRecord ? kByteOfRecord : kHasByte;
        if (!ofRecord)
            to = putNumber(to, record.byte);
    }
    if (record.line != kNowhere) {
        head |= kHasLine;
        to = putNumber(to, record.line);
    }
    to = putText(to, record.number);
    to = putText(to, record.name);
    if (!extra.empty()) {
        head |= kHasExtra;
        to = putText(to, extra);
    }
    *start = static_cast<char>(head);
    usedInBlock_ += static_cast<std::size_t>(to - start);
    return id;
}

void RecordStore::read(Id id, Readback& into) const
{
    RecordRef& record = into.record_;
    const char* from = start(id);
    const auto head = static_cast<unsigned char>(*from++);
    record.type = static_cast<RecordType>(head & kTypeBits);
    record.record = kNowhere;
    record.byte = kNowhere;
    record.line = kNowhere;
    if (head & kHasRecord)
        from = getNumber(from, record.record);
    if (head & kHasByte)
        from = getNumber(from, record.byte);
    if (head & kByteOfRecord)
        record.byte = record.record * recordSize_;
    if (head & kHasLine)
        from = getNumber(from, record.line);
    from = getText(from, record.number, into.numberDigits_);
    from = getText(from, record.name, into.nameDigits_);
    into.extra_ = {};
    if (head & kHasExtra)
        getText(from, into.extra_, into.extraDigits_);
}

void CollisionIndex::grow()
{
    constexpr std::size_t kFirstEntries = 1024;
    const std::size_t capacity = capacity_ == 0 ? kFirstEntries : 2 * capacity_;
    std::uint64_t* const held = entries_.release();
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): glibc moves a large block by remapping its pages, not copying them
    void* const grown = std::realloc(held, capacity * sizeof(std::uint64_t));
    if (!grown) {
        entries_.reset(held); // still valid: a failed realloc frees nothing
        throw std::bad_alloc();
    }
    entries_.reset(static_cast<std::uint64_t*>(grown));
    capacity_ = capacity;
}

void CollisionIndex::report(const RecordStore& store, FindingSink& sink)
{
    std::uint64_t* const entries = entries_.get();
    sortEntries(entries, size_);
    // Runs of one hash, split by key: each record is paired with the first
    // record of its key, which stands for the value. Ids grow in file order,
    // so within a run they come in that order.
    const auto idAt = [&](std::size_t at) { return static_cast<RecordStore::Id>(entries[at]); };
    std::vector<std::pair<RecordStore::Id, RecordStore::Id>> repeats; // (first holder, later holder)
    RecordStore::Readback later;
    RecordStore::Readback earlier;
    for (std::size_t at = 0; at < size_;) {
        const std::uint64_t hash = entries[at] >> 32;
        std::size_t end = at + 1;
        while (end < size_ && entries[end] >> 32 == hash)
            ++end;
        for (std::size_t i = at + 1; i < end; ++i) {
            store.read(idAt(i), later);
            for (std::size_t j = at; j < i; ++j) {
                store.read(idAt(j), earlier);
                if (keyOf(earlier) == keyOf(later)) {
                    repeats.emplace_back(idAt(j), idAt(i));
                    break;
                }
            }
        }
        at = end;
    }
    entries_.reset();
    size_ = 0;
    capacity_ = 0;
    std::sort(repeats.begin(), repeats.end());
    std::vector<RecordRef> others;
    RecordStore::Readback first;
    for (std::size_t at = 0; at < repeats.size();) {
        std::size_t end = at;
        while (end < repeats.size() && repeats[end].first == repeats[at].first)
            ++end;
        const std::unique_ptr<RecordStore::Readback[]> read(new RecordStore::Readback[end - at]);
        others.clear();
        for (std::size_t i = at; i < end; ++i) {
            store.read(repeats[i].second, read[i - at]);
            others.push_back(read[i - at].record());
        }
        store.read(repeats[at].first, first);
        sink.add({.kind = kind_,
                  .record = first.record(),
                  .source = keyOf(first),
                  .target = {},
                  .count = 1 + others.size(),
                  .others = others});
        at = end;
    }
}

} // namespace report
