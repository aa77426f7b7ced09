#include "report_text.h"

#include <string_view>

namespace window {

ReportHead::ReportHead(std::size_t lines, std::size_t bytes)
    : lineLimit_(lines)
    , byteLimit_(bytes)
{
}

void ReportHead::write(const char* data, std::size_t size)
{
    std::string_view rest(data, size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::size_t taken = end == std::string_view::npos ? rest.size() : end + 1;
        take(rest.substr(0, taken));
        rest.remove_prefix(taken);
    }
}

// A piece of one line, ending in LF where the line ends.
void ReportHead::take(std::string_view line)
{
    const bool ends = line.back() == '\n';
    if (full_) {
        if (!inLeftOutLine_)
            ++leftOut_;
        inLeftOutLine_ = !ends;
        return;
    }
    partial_.append(line);
    if (!ends && partial_.size() <= byteLimit_)
        return;
    // A line is kept whole or not at all.
    if (lines_ < lineLimit_ && kept_.size() + partial_.size() <= byteLimit_ && ends) {
        kept_.append(partial_);
        ++lines_;
    } else {
        full_ = true;
        ++leftOut_;
        inLeftOutLine_ = !ends;
    }
    partial_.clear();
}

std::string ReportHead::text() const
{
    std::string shown = kept_;
    // A last line without LF (no report ends so, but a cut one may) is
    // shown; once the head is full, nothing is held back.
    if (!partial_.empty())
        shown.append(partial_).push_back('\n');
    if (leftOut_ > 0)
        shown += "\n(dalszych wierszy raportu nie pokazano: " + std::to_string(leftOut_)
            + "; cały raport zapisuje polecenie \"zapisz\")\n";
    return shown;
}

} // namespace window
