#include "report.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace report {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isVisible(unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; }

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
            for (const char c : piece) {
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

std::uint64_t hashOf(std::string_view key)
{
    std::uint64_t hash = 0x9E3779B97F4A7C15u ^ key.size();
    std::size_t at = 0;
    for (; at + 8 <= key.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, key.data() + at, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
        hash ^= hash >> 31;
    }
    std::uint64_t word = 0;
    std::memcpy(&word, key.data() + at, key.size() - at);
    hash = (hash ^ word) * 0x94D049BB133111EBu;
    return hash ^ (hash >> 29);
}

// Place numbers are stored as variable-length integers, seven bits a byte,
// kNowhere as 0 and any other value one higher.
char* putNumber(char* to, std::uint64_t value)
{
    value = value == kNowhere ? 0 : value + 1;
    while (value >= 0x80) {
        *to++ = static_cast<char>(value | 0x80);
        value >>= 7;
    }
    *to++ = static_cast<char>(value);
    return to;
}

const char* getNumber(const char* from, std::uint64_t& value)
{
    std::uint64_t stored = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*from++);
        stored |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    value = stored == 0 ? kNowhere : stored - 1;
    return from;
}

// Texts are stored with a one-byte length; longer ones are cut, which no
// number or name the conversions store comes near.
constexpr std::size_t kLongestStoredText = 255;

// The numbers and names stored are short: two fixed-size copies, which may
// overlap, cover any length from their size up to twice it.
char* putText(char* to, std::string_view text)
{
    text = text.substr(0, kLongestStoredText);
    const std::size_t n = text.size();
    *to++ = static_cast<char>(n);
    const char* from = text.data();
    if (n >= 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n > 0) {
        std::memcpy(to, from, n);
    }
    return to + n;
}

const char* getText(const char* from, std::string_view& text)
{
    const auto size = static_cast<unsigned char>(*from++);
    text = {from, size};
    return from + size;
}

constexpr std::size_t kLongestNumber = 10; // a 64-bit number in seven-bit bytes

// Sorts hash << 32 | id numbers by their hashes, in four passes of eight
// bits; each pass keeps the order of equal digits, so records of one hash
// stay in the order they were added.
void sortByHash(std::vector<std::uint64_t>& entries)
{
    const std::unique_ptr<std::uint64_t[]> buffer(new std::uint64_t[entries.size()]);
    std::uint64_t* from = entries.data();
    std::uint64_t* to = buffer.get();
    for (unsigned shift = 32; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        for (std::size_t i = 0; i < entries.size(); ++i)
            ++starts[((from[i] >> shift) & 0xFF) + 1];
        for (std::size_t digit = 0; digit < 256; ++digit)
            starts[digit + 1] += starts[digit];
        for (std::size_t i = 0; i < entries.size(); ++i)
            to[starts[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    // An even number of passes: the sorted numbers are back in `entries`.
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

RecordStore::Id RecordStore::add(const RecordRef& record, std::string_view extra)
{
    constexpr std::size_t kMost = 1 + 3 * kLongestNumber + 3 * (1 + kLongestStoredText);
    static_assert(kMost <= kFirstBlock);
    if (usedInBlock_ + kMost > blockSize_) {
        if (blocks_.size() == std::size_t{1} << (32 - kBlockBits))
            throw std::length_error("za dużo rekordów do sprawdzenia kolizji");
        blockSize_ = blocks_.empty() ? kFirstBlock : std::min(2 * blockSize_, kLargestBlock);
        blocks_.emplace_back(new char[blockSize_]); // left uninitialised: written before it is read
        usedInBlock_ = 0;
    }
    const auto id = static_cast<Id>((blocks_.size() - 1) << kBlockBits | usedInBlock_);
    char* const start = blocks_.back().get() + usedInBlock_;
    char* to = start;
    *to++ = static_cast<char>(record.type);
    to = putNumber(to, record.record);
    to = putNumber(to, record.byte);
    to = putNumber(to, record.line);
    to = putText(to, record.number);
    to = putText(to, record.name);
    to = putText(to, extra);
    usedInBlock_ += static_cast<std::size_t>(to - start);
    return id;
}

RecordRef RecordStore::record(Id id) const
{
    RecordRef record;
    const char* from = start(id);
    record.type = static_cast<RecordType>(*from++);
    from = getNumber(from, record.record);
    from = getNumber(from, record.byte);
    from = getNumber(from, record.line);
    from = getText(from, record.number);
    getText(from, record.name);
    return record;
}

std::string_view RecordStore::extra(Id id) const
{
    const char* from = start(id) + 1;
    std::uint64_t skipped = 0;
    for (int i = 0; i < 3; ++i)
        from = getNumber(from, skipped);
    std::string_view text;
    for (int i = 0; i < 3; ++i)
        from = getText(from, text);
    return text;
}

void CollisionIndex::add(const RecordRef& record, std::string_view extra, RecordStore::Id id)
{
    const std::string_view key = keyOf_(record, extra);
    if (!key.empty())
        entries_.push_back((hashOf(key) >> 32) << 32 | id);
}

void CollisionIndex::report(const RecordStore& store, FindingSink& sink)
{
    sortByHash(entries_);
    // Runs of one hash, split by key: each record is paired with the first
    // record of its key, which stands for the value.
    std::vector<std::pair<RecordStore::Id, RecordStore::Id>> repeats; // (first holder, later holder)
    std::vector<RecordStore::Id> run;
    for (std::size_t at = 0; at < entries_.size();) {
        const std::uint64_t hash = entries_[at] >> 32;
        run.clear();
        for (; at < entries_.size() && entries_[at] >> 32 == hash; ++at)
            run.push_back(static_cast<RecordStore::Id>(entries_[at]));
        for (std::size_t i = 0; i < run.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (keyOf(store, run[j]) == keyOf(store, run[i])) {
                    repeats.emplace_back(run[j], run[i]);
                    break;
                }
    }
    entries_ = {};
    std::sort(repeats.begin(), repeats.end());
    std::vector<RecordRef> others;
    for (std::size_t at = 0; at < repeats.size();) {
        const RecordStore::Id first = repeats[at].first;
        others.clear();
        for (; at < repeats.size() && repeats[at].first == first; ++at)
            others.push_back(store.record(repeats[at].second));
        sink.add({.kind = kind_,
                  .record = store.record(first),
                  .source = keyOf(store, first),
                  .target = {},
                  .count = 1 + others.size(),
                  .others = others});
    }
}

} // namespace report
