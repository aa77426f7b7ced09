// A sink that counts the findings of a source and writes nothing: what a
// conversion in a window reports, so that its menu can say how many
// findings there are to act on without a second read of the source.
#pragma once

#include "report/findings.h"

namespace report {

class CountingSink final : public FindingSink {
public:
    // Names are not decoded: nothing here shows them.
    CountingSink()
        : FindingSink(CodePage::Bytes, Keeping::CountsOnly)
    {
    }

protected:
    void writeFile(const FileReport& /*file*/) override {}
    void writeTotals(const Counts& /*counts*/, std::size_t /*files*/) override {}
    void writeOut() override {}
};

} // namespace report
