// The findings of one source, kept until its end: the report opens with
// counts and collisions that only the end of the source knows, and names
// are shown in a code page that only the whole file tells. A few findings
// stay in memory; many go on to a scratch file, so that the memory a report
// takes does not grow with the source.
#pragma once

#include "report/findings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScratchFile;

namespace report {

class FindingSpool {
public:
    FindingSpool();
    ~FindingSpool();
    FindingSpool(const FindingSpool&) = delete;
    FindingSpool& operator=(const FindingSpool&) = delete;

    void add(const Finding& finding);

    // Hands each finding kept to `take`, in the order they came; with
    // `only`, the findings of that kind alone. The finding's texts hold
    // until `take` returns. Throws IoError where the scratch file fails.
    void replay(const std::function<void(const Finding&)>& take, std::optional<Kind> only = std::nullopt);

    // Forgets every finding, for the next source.
    void clear();

private:
    void spill();
    const Finding& decoded(std::string_view entry);

    std::string entry_;   // the one being added
    std::string pending_; // entries not yet in the scratch file
    std::unique_ptr<ScratchFile> file_;
    std::uint64_t inFile_ = 0; // bytes of entries in the scratch file
    // What a decoded finding points into.
    std::vector<RecordRef> others_;
    std::vector<FieldValue> fields_;
    Finding finding_{};
};

} // namespace report
