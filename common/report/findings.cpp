// The sink's side of every report: the files it is told of, the count of
// each kind of finding per file and over all files, the findings kept until
// a file's end, and the code page its names are shown in. The writing is
// the report form's (text_report.cpp, tab_separated_report.cpp).
#include "report/findings.h"

#include "report/finding_spool.h"

namespace report {

std::uint64_t toActIn(const Counts& counts)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kKindCount; ++i)
        if (mustBeActedOn(kKinds[i].kind))
            sum += counts[i];
    return sum;
}

FindingSink::FindingSink(std::optional<CodePage> page)
    : FindingSink(page, Keeping::Findings)
{
}

FindingSink::FindingSink(std::optional<CodePage> page, Keeping keeping)
    : page_(page)
    , keeping_(keeping)
    , findings_(std::make_unique<FindingSpool>())
{
}

FindingSink::~FindingSink() = default;

void FindingSink::beginFile(std::string_view name)
{
    closeFile();
    fileName_.assign(name);
    fileOpen_ = true;
    fileFailed_ = false;
    fileCounts_ = {};
    names_ = {};
    findings_->clear();
}

void FindingSink::add(const Finding& finding)
{
    ++fileCounts_[static_cast<std::size_t>(finding.kind)];
    if (keeping_ == Keeping::Findings)
        findings_->add(finding);
}

void FindingSink::fileFailed(Kind kind, std::string_view reason)
{
    if (!fileOpen_ || fileFailed_)
        return;
    // Marked first: where keeping the finding fails (the scratch file it
    // would go on to cannot be made), it is held in memory all the same, and
    // the file must not be said to have failed twice.
    fileFailed_ = true;
    add({.kind = kind, .record = {}, .source = reason, .target = {}});
}

void FindingSink::endFile()
{
    if (!fileOpen_)
        return;
    fileOpen_ = false;
    ++files_;
    for (std::size_t i = 0; i < kKindCount; ++i)
        totalCounts_[i] += fileCounts_[i];
    const CodePageRecogniser::Result recognised = names_.result();
    const PageChoice choice
        = page_ ? PageChoice::Given : (recognised.recognised ? PageChoice::Recognised : PageChoice::Assumed);
    writeFile({.name = fileName_,
               .page = page_.value_or(recognised.page),
               .choice = choice,
               .counts = fileCounts_,
               .findings = *findings_});
    findings_->clear();
}

// A file that a failure left open is said to be cut short, without a
// reason where the one catching the failure did not tell it with
// fileFailed().
void FindingSink::closeFile()
{
    fileFailed(Kind::ConversionStopped, {});
    endFile();
}

void FindingSink::finish()
{
    closeFile();
    if (files_ > 1)
        writeTotals(totalCounts_, files_);
    writeOut();
}

std::uint64_t FindingSink::toActOn() const
{
    return toActIn(totalCounts_) + (fileOpen_ ? toActIn(fileCounts_) : 0);
}

} // namespace report
