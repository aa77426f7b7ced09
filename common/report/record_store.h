// The records whose values may collide in a target, kept for one file
// until its end, when the collision checks read them back
// (collision_index.h). Standard library only, beside the scratch file
// (files.h) that takes them past a few MiB.
#pragma once

#include "report/findings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ScratchFile;

namespace report {

// The records whose values may collide in the target, kept for one file,
// each once and as compactly as it can be read back: one byte for its type
// and which places it has, the places as variable-length integers (a byte
// offset that is the record's index times the record size not at all), a
// text of decimal digits (a number, a barcode) as its count and value, any
// other text as its bytes. A record's id is where it starts in the arena,
// so the ids of a file's records grow in file order; the arena holds up to
// 4 GiB. Its first few MiB stay in memory; past them each block of the
// arena goes to a scratch file as it fills, its memory taken for the next,
// so that a large file costs no more memory than a small one. Records are
// read back only where the hashes of their keys meet: the reads from the
// file are few.
class RecordStore {
public:
    using Id = std::uint32_t;

    // The most digits a text may have to be kept as one number.
    static constexpr std::size_t kLongestPacked = 19;
    // Once the blocks in memory take this many bytes, each further one goes
    // to the scratch file when it is full.
    static constexpr std::size_t kHeldAtMost = std::size_t{2} << 20;

    // With `recordSize` above 0, a record whose byte offset is its index
    // times `recordSize` is kept without its offset.
    explicit RecordStore(std::uint64_t recordSize = 0, std::size_t heldAtMost = kHeldAtMost);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    Id add(const RecordRef& record, std::string_view extra = {});

    // A record read back: its views point into the store and into itself,
    // where packed digits are written out again and a record read from the
    // scratch file is kept, so it stays where it was read into.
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
        std::string stored_;
    };
    // Throws IoError where the scratch file fails.
    void read(Id id, Readback& into) const;

private:
    // Blocks of 1 MiB at most; the first ones are smaller, so that a small
    // file takes little memory. An id is a block's number and an offset in it.
    static constexpr unsigned kBlockBits = 20;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << kBlockBits;
    static constexpr std::size_t kFirstBlock = std::size_t{16} * 1024;

    struct Block {
        std::unique_ptr<char[]> memory; // none once the block is in the scratch file
        std::uint64_t offset = 0;       // where it starts there
        std::size_t used = 0;           // bytes of records, where it is there
    };

    void newBlock();
    std::unique_ptr<char[]> spill(Block& block);
    const char* decode(const char* from, Readback& into) const;

    std::uint64_t recordSize_;
    std::size_t heldAtMost_;
    std::vector<Block> blocks_;
    std::size_t blockSize_ = 0;
    std::size_t usedInBlock_ = 0;
    std::size_t held_ = 0; // bytes of the blocks in memory
    std::unique_ptr<ScratchFile> file_;
    std::uint64_t inFile_ = 0;
};

} // namespace report
