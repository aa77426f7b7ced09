// The records whose values may collide in a target, kept for one file
// until its end, when the collision checks read them back
// (collision_index.h). Standard library only.
#pragma once

#include "report/findings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace report {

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

} // namespace report
