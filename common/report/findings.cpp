// The sink's side of every report: the files it is told of, and the count
// of each kind of finding per file and over all files. The writing is the
// report form's (text_report.cpp, tab_separated_report.cpp).
#include "report/findings.h"

namespace report {

std::uint64_t toActIn(const Counts& counts)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kKindCount; ++i)
        if (mustBeActedOn(kKinds[i].kind))
            sum += counts[i];
    return sum;
}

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

void FindingSink::nameSeen(std::string_view name) { names_.add(name); }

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
        add({.kind = Kind::FileNotReadToEnd, .record = {}, .source = {}, .target = {}});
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

} // namespace report
