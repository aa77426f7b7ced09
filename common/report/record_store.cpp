// How the record store packs a record into its arena and reads it back.
#include "report/record_store.h"

#include "files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace report {
namespace {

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

// The most bytes a stored record takes: its first byte, three places and
// three texts.
constexpr std::size_t kLongestRecord = 1 + 3 * kLongestNumber + 3 * (1 + kLongestStoredText);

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

} // namespace

RecordStore::RecordStore(std::uint64_t recordSize, std::size_t heldAtMost)
    : recordSize_(recordSize)
    , heldAtMost_(heldAtMost)
{
}

RecordStore::~RecordStore() = default;

// Past heldAtMost_ the block just filled goes to the scratch file and the
// next one takes its memory, keeping its size.
void RecordStore::newBlock()
{
    if (blocks_.size() == std::size_t{1} << (32 - kBlockBits))
        throw std::length_error("za dużo rekordów do sprawdzenia kolizji");
    std::unique_ptr<char[]> memory;
    if (held_ >= heldAtMost_ && !blocks_.empty())
        memory = spill(blocks_.back());
    if (!memory) {
        blockSize_ = blocks_.empty() ? kFirstBlock : std::min(2 * blockSize_, kLargestBlock);
        memory.reset(new char[blockSize_]); // left uninitialised: written before it is read
        held_ += blockSize_;
    }
    blocks_.push_back({.memory = std::move(memory)});
    usedInBlock_ = 0;
}

// Writes the records of the last block to the scratch file; its memory is
// handed back.
std::unique_ptr<char[]> RecordStore::spill(Block& block)
{
    if (!file_)
        file_ = std::make_unique<ScratchFile>();
    file_->write(block.memory.get(), usedInBlock_);
    block.offset = inFile_;
    block.used = usedInBlock_;
    inFile_ += usedInBlock_;
    return std::move(block.memory);
}

RecordStore::Id RecordStore::add(const RecordRef& record, std::string_view extra)
{
    static_assert(kLongestRecord <= kFirstBlock);
    if (usedInBlock_ + kLongestRecord > blockSize_)
        newBlock();
    const auto id = static_cast<Id>((blocks_.size() - 1) << kBlockBits | usedInBlock_);
    char* const start = blocks_.back().memory.get() + usedInBlock_;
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

// A record in the scratch file is read as the most bytes it may take, up
// to its block's end, and what it took of them is kept in `into`.
void RecordStore::read(Id id, Readback& into) const
{
    const Block& block = blocks_[id >> kBlockBits];
    const std::size_t at = id & (kLargestBlock - 1);
    if (block.memory) {
        decode(block.memory.get() + at, into);
        return;
    }
    std::array<char, kLongestRecord> piece{};
    file_->readAt(block.offset + at, piece.data(), std::min(kLongestRecord, block.used - at));
    const char* const end = decode(piece.data(), into);
    into.stored_.assign(piece.data(), static_cast<std::size_t>(end - piece.data()));
    decode(into.stored_.data(), into);
}

const char* RecordStore::decode(const char* from, Readback& into) const
{
    RecordRef& record = into.record_;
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
        from = getText(from, into.extra_, into.extraDigits_);
    return from;
}

} // namespace report
