// Sorting more 64-bit numbers than memory should hold. Standard library
// only, beside the scratch file (files.h) that takes them past a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ScratchFile;

namespace report {

// Numbers are added, then handed out smallest first. Up to a bound they are
// held and sorted in memory; past it each full batch is sorted and written
// to a scratch file as a run, and the runs are merged as they are read
// back, a piece of each at a time. A small file costs no scratch file.
class ExternalSort {
public:
    // Numbers held in memory before a run goes to the scratch file: 512 KiB.
    static constexpr std::size_t kHeldAtMost = std::size_t{64} * 1024;

    // `heldAtMost`: at least 1.
    explicit ExternalSort(std::size_t heldAtMost = kHeldAtMost);
    ~ExternalSort();
    ExternalSort(const ExternalSort&) = delete;
    ExternalSort& operator=(const ExternalSort&) = delete;

    void add(std::uint64_t number)
    {
        if (held_.size() == heldAtMost_)
            spill();
        held_.push_back(number);
    }

    // Ends the adding; next() then hands out the numbers added.
    void sort();
    // The next number, smallest first; false when all were handed out, and
    // the sort is then empty, as new. Throws IoError where the scratch file
    // fails.
    bool next(std::uint64_t& number);

private:
    struct Run;

    void spill();
    void startMerge();
    bool nextHeld(std::uint64_t& number);
    bool nextMerged(std::uint64_t& number);
    void release();

    std::size_t heldAtMost_;
    std::vector<std::uint64_t> held_;
    std::size_t handedOut_ = 0; // of held_, where no run went to the scratch file
    std::unique_ptr<ScratchFile> file_;
    std::uint64_t inFile_ = 0; // numbers written there
    std::vector<Run> runs_;
    std::size_t pieceSize_ = 0; // numbers of a run read at a time
    // The next number of each run not yet ended and the run's index: a heap,
    // the smallest on top.
    std::vector<std::pair<std::uint64_t, std::size_t>> heads_;
};

} // namespace report
