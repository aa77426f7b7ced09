// The plain model the collision checks are held to: among code records
// placed on lines 1, 2, ... and named values[i] (an empty name is none),
// one finding per name held by two records or more, naming its first
// record and every later one in file order, the findings in the order of
// their first records.
#pragma once

#include "finding_capture.h"

#include <map>
#include <string>
#include <vector>

inline std::vector<FindingSeen> expectedNameCollisions(const std::vector<std::string>& numbers,
                                                       const std::vector<std::string>& values)
{
    std::map<std::string, std::vector<std::size_t>> holders;
    std::vector<std::string> firstSeen;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        std::vector<std::size_t>& of = holders[values[i]];
        if (of.empty())
            firstSeen.push_back(values[i]);
        of.push_back(i);
    }
    const auto seen = [&](std::size_t i) { return RecordSeen{report::kNowhere, i + 1, numbers[i], values[i]}; };
    std::vector<FindingSeen> expected;
    for (const std::string& value : firstSeen) {
        const std::vector<std::size_t>& of = holders[value];
        if (of.size() < 2)
            continue;
        FindingSeen finding{report::Kind::CodeNameCollision, seen(of[0]), value, "", of.size()};
        for (std::size_t i = 1; i < of.size(); ++i)
            finding.others.push_back(seen(of[i]));
        expected.push_back(finding);
    }
    return expected;
}
