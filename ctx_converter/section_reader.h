// The Dorin-K61 file as lines of bytes, read through one buffer.
#pragma once

#include "line_scan.h"
#include "streams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ctx {

inline constexpr std::size_t kSectionLineLength = 120;
inline constexpr std::size_t kTagLength = 6;
// How much of a line is looked at at once: more than the section line and
// than the last field any record carries (the conversion checks both).
inline constexpr std::size_t kLineWindow = 256;

// It keeps the section line, which decides which section is entered (its
// first line at first, later the line that ended a section), and counts
// the lines it has passed, for the report.
//
// What runs once a line stays inline: the conversion's loop calls it.
class SectionReader {
public:
    explicit SectionReader(ByteSource& source);

    // Only the first six characters of the section line are compared.
    bool sectionLineOpens(std::string_view tag) const
    {
        return std::string_view(sectionLine_).substr(0, kTagLength) == tag;
    }
    void enterSection() { sectionLineUsed_ = true; }

    // True when no character is left or the next one is Ctrl-Z.
    bool atEnd()
    {
        const int c = in_.peek();
        return c < 0 || c == kEndOfFile;
    }
    // True when no character is left, not even a Ctrl-Z.
    bool atEndOfData() { return in_.peek() < 0; }

    // The current line up to its end, Ctrl-Z or the end of the data, but at
    // most kLineWindow characters: more than any field reaches, so its fields
    // are cut from it as slices. The view holds until the line is skipped.
    std::string_view line()
    {
        const std::string_view window = in_.ahead(kLineWindow).substr(0, kLineWindow);
        line_ = window.substr(0, firstLineStop(window));
        return line_;
    }

    // Takes the current line and its end (CR LF is one); stops before Ctrl-Z.
    // `onRest` sees, piece by piece, what a line longer than the window
    // holds past it.
    template <typename OnRest>
    void skipLine(OnRest&& onRest)
    {
        in_.skip(line_.size());
        while (line_.size() == kLineWindow) { // the line may go on past the window
            line();
            onRest(line_);
            in_.skip(line_.size());
        }
        line_ = {};
        const int c = in_.peek();
        if (c < 0 || c == kEndOfFile)
            return;
        in_.get();
        if (c == kCarriageReturn && in_.peek() == kLineFeed)
            in_.get();
        ++lineEnds_;
    }
    void skipLine()
    {
        skipLine([](std::string_view) {});
    }

    // The current line, 120 characters at most, becomes the section line.
    void takeSectionLine();

    // For the report: the number of the line being read, from 1.
    std::uint64_t lineNumber() const { return lineEnds_ + 1; }
    // A section line that opened no section: where the reading stopped.
    bool sectionLineLeftOver() const { return sectionLinePresent_ && !sectionLineUsed_; }
    std::string_view sectionLine() const { return sectionLine_; }
    std::uint64_t sectionLineNumber() const { return sectionLineNumber_; }

    // At a Ctrl-Z: takes it and what follows it, up to the end of the data,
    // and says how many bytes followed it, whether all of them were line
    // ends or Ctrl-Z, and the first `shown` of them. For the report only.
    std::uint64_t readPastEnd(std::string& start, std::size_t shown, bool& onlyLineEnds);

private:
    BufferedReader in_;
    std::string sectionLine_;
    std::string_view line_;
    std::uint64_t lineEnds_ = 0;
    std::uint64_t sectionLineNumber_ = 1;
    bool sectionLinePresent_ = false;
    bool sectionLineUsed_ = false;
};

} // namespace ctx
