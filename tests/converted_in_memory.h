// What each conversion writes for a source, converted in memory: the bytes
// that a run on files, by the file layer or by regconv, must leave in its
// target.
#pragma once

#include "memory_streams.h"
#include "plu_table.h"
#include "section_file.h"

#include <string>

inline std::string pluTableOf(const std::string& database)
{
    MemorySource in(database);
    StringSink out;
    plu::convertPluTable(in, out, {});
    return out.text();
}

inline std::string sectionTargetOf(const std::string& source)
{
    MemorySource in(source);
    StringSink out;
    ctx::convertSections(in, out);
    return out.text();
}
