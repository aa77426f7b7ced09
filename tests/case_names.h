// Names for the cases of a parameterised test, made from their `what`.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// The letters and digits of a case's `what`, every other run of characters
// one underscore: a name that gtest takes and a reader recognises.
template <typename Case>
std::string nameOf(const testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char c : std::string_view(info.param.what)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}
