// How the numbers are sorted in runs, written to the scratch file and
// merged back. Runs are written and read on one machine, in its own byte
// order.
#include "report/external_sort.h"

#include "files.h"
#include "report/radix_sort.h"

#include <algorithm>
#include <functional>

namespace report {
namespace {

// The fewest numbers a run is read back in at a time, however many runs
// share the memory a batch took.
constexpr std::size_t kLeastPiece = 512;

using Head = std::pair<std::uint64_t, std::size_t>;
constexpr std::greater<> kSmallestOnTop;

} // namespace

// A run in the scratch file, from number `next` to `end`, read a piece at a time.
struct ExternalSort::Run {
    std::uint64_t next;
    std::uint64_t end;
    std::vector<std::uint64_t> piece;
    std::size_t at = 0;

    // The run's next number; false at its end.
    bool take(const ScratchFile& file, std::size_t pieceSize, std::uint64_t& number)
    {
        if (at == piece.size()) {
            if (next == end)
                return false;
            piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, end - next)));
            file.readAt(next * sizeof(std::uint64_t), reinterpret_cast<char*>(piece.data()),
                        piece.size() * sizeof(std::uint64_t));
            next += piece.size();
            at = 0;
        }
        number = piece[at++];
        return true;
    }
};

ExternalSort::ExternalSort(std::size_t heldAtMost)
    : heldAtMost_(heldAtMost)
{
}

ExternalSort::~ExternalSort() = default;

void ExternalSort::spill()
{
    if (!file_)
        file_ = std::make_unique<ScratchFile>();
    sortNumbers(held_.data(), held_.size());
    file_->write(reinterpret_cast<const char*>(held_.data()), held_.size() * sizeof(std::uint64_t));
    runs_.push_back({.next = inFile_, .end = inFile_ + held_.size(), .piece = {}});
    inFile_ += held_.size();
    held_.clear();
}

void ExternalSort::sort()
{
    if (file_)
        startMerge();
    else
        sortNumbers(held_.data(), held_.size());
}

// The last batch goes to the file as a run too, and its memory is shared
// out among the runs' pieces.
void ExternalSort::startMerge()
{
    if (!held_.empty())
        spill();
    std::vector<std::uint64_t>().swap(held_);
    pieceSize_ = std::max(kLeastPiece, heldAtMost_ / runs_.size());
    for (std::size_t run = 0; run < runs_.size(); ++run) {
        std::uint64_t number = 0;
        if (runs_[run].take(*file_, pieceSize_, number))
            heads_.emplace_back(number, run);
    }
    std::make_heap(heads_.begin(), heads_.end(), kSmallestOnTop);
}

bool ExternalSort::next(std::uint64_t& number)
{
    const bool handed = file_ ? nextMerged(number) : nextHeld(number);
    if (!handed)
        release();
    return handed;
}

bool ExternalSort::nextHeld(std::uint64_t& number)
{
    if (handedOut_ == held_.size())
        return false;
    number = held_[handedOut_++];
    return true;
}

bool ExternalSort::nextMerged(std::uint64_t& number)
{
    if (heads_.empty())
        return false;
    std::pop_heap(heads_.begin(), heads_.end(), kSmallestOnTop);
    Head& head = heads_.back();
    number = head.first;
    if (runs_[head.second].take(*file_, pieceSize_, head.first))
        std::push_heap(heads_.begin(), heads_.end(), kSmallestOnTop);
    else
        heads_.pop_back();
    return true;
}

void ExternalSort::release()
{
    std::vector<std::uint64_t>().swap(held_);
    handedOut_ = 0;
    file_.reset();
    inFile_ = 0;
    runs_.clear();
    heads_.clear();
}

} // namespace report
