// Dorin-K61 section file (".ctx": sections of fixed-column lines for groups,
// codes and deposits) to Dorin-K63 section file. Standard library only.
//
// The source is read as bytes: lines end at LF, CR or CR LF, the byte Ctrl-Z
// ends the file, and a field of width N takes at most N characters of its
// line. The three sections are tried once each, in the order groups, codes,
// deposits; each one found gets its Dorin-K63 header line and one target line
// per record, every line ending in CR LF. No content is ever rejected.
#pragma once

#include "report/finding_sink_fwd.h"
#include "conversion_run.h"
#include "conversion_summary.h"
#include "streams.h"

#include <string>

namespace ctx {

// How a path separates its folders: by "/" alone, or as on Windows by "/"
// and "\" both, after a drive such as "C:".
enum class PathStyle { Posix, Windows };
#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// Source name without the last four characters (code points) of the file's
// own name, then "_K63.ctx": always in the source's folder.
std::string targetNameFor(const std::string& sourceName, PathStyle style = kNativePathStyle);

// Reads the Dorin-K61 sections from `source` and writes their Dorin-K63 form
// to `target` in one buffered pass.
//
// Given `findings`, the same pass tells it what the target does not carry
// over one to one; where the reading stops before the end of the file, it
// reads on (writing nothing more) to say what was skipped. The target is
// the same either way.
ConversionSummary convertSections(ByteSource& source, ByteSink& target, report::FindingSink* findings = nullptr);

// The same from the file `sourcePath` into the file `targetPath`, which the
// caller has named with targetNameFor(sourcePath); an existing file of that
// name is replaced only once the whole target was written, and given
// `report`, every byte of the report about it too. Throws IoError.
ConversionSummary convertSectionFile(const std::string& sourcePath, const std::string& targetPath,
                                     conversion_run::Report* report = nullptr);

} // namespace ctx
