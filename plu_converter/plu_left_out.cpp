#include "plu_left_out.h"

#include "plu_article_ref.h"
#include "plu_columns.h"

#include <algorithm>
#include <cstddef>

namespace plu {
namespace {

using report::Kind;

// A record's number and name as the table would hold them. No table line
// holds a record left out, so they are written here, for the report to
// name it by.
class NamedRecord {
public:
    explicit NamedRecord(const Record& record)
        : nameStart_(numberWritten(record, text_))
    {
        writeName(record, text_);
    }
    report::RecordRef at(std::uint64_t index) const
    {
        return articleRef(index, text_.text().substr(0, nameStart_), text_.textFrom(nameStart_));
    }

private:
    // Where the name will start: after the number.
    static std::size_t numberWritten(const Record& record, Line& text)
    {
        writeRecordId(record, text);
        return text.size();
    }

    Line text_;
    std::size_t nameStart_;
};

} // namespace

bool holdsNothingButItsNumber(const Record& record)
{
    return std::all_of(record.begin() + 2, record.end(), [](unsigned char b) { return b == 0; });
}

void LeftOutRun::add(Kind kind, const Record& record, std::uint64_t index)
{
    if (count_ == 0) {
        kind_ = kind;
        firstIndex_ = index;
        std::copy(record.begin(), record.end(), first_.begin());
        holdsData_ = false;
    }
    ++count_;
    holdsData_ = holdsData_ || !holdsNothingButItsNumber(record);
    lastIndex_ = index;
    std::copy(record.begin(), record.end(), last_.begin());
}

void LeftOutRun::end(report::FindingSink& sink)
{
    if (count_ == 0)
        return;
    if (holdsData_)
        tell(sink);
    else
        sink.count(Kind::PluEmptyNotConverted, count_);
    count_ = 0;
}

// One record alone is no run: the finding names it and counts nothing.
void LeftOutRun::tell(report::FindingSink& sink) const
{
    const NamedRecord first{Record(first_)};
    const NamedRecord last{Record(last_)};
    const bool run = count_ > 1;
    sink.add({.kind = kind_,
              .record = first.at(firstIndex_),
              .source = {},
              .target = {},
              .count = run ? count_ : report::kNowhere,
              .others = {},
              .fields = {},
              .last = run ? last.at(lastIndex_) : report::RecordRef{}});
}

} // namespace plu
