// The part of a report that a window shows: a report of a large source may
// run to millions of lines, more than a text box should hold, so the window
// keeps its first lines (the counts, then the collisions, then the other
// findings, the worst first) and says how many it left out.
#pragma once

#include "streams.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace window {

// Takes a report's bytes and keeps its first whole lines, up to a number of
// lines and of bytes; counts the lines beyond.
class ReportHead final : public ByteSink {
public:
    static constexpr std::size_t kShownLines = 5000;
    static constexpr std::size_t kShownBytes = std::size_t{1} << 20;

    explicit ReportHead(std::size_t lines = kShownLines, std::size_t bytes = kShownBytes);

    void write(const char* data, std::size_t size) override;

    // The lines kept, and a closing line that says how many were left out
    // and where the whole report is to be had; every line ends in LF.
    std::string text() const;
    std::uint64_t linesLeftOut() const { return leftOut_; }

private:
    void take(std::string_view line);

    std::size_t lineLimit_;
    std::size_t byteLimit_;
    std::size_t lines_ = 0;
    std::string kept_;
    std::string partial_; // the line being written, while it may still be kept
    bool full_ = false;
    bool inLeftOutLine_ = false; // a line left out has begun and not yet ended
    std::uint64_t leftOut_ = 0;
};

} // namespace window
