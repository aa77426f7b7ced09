#include "section_reader.h"

namespace ctx {

SectionReader::SectionReader(ByteSource& source)
    : in_(source)
    , sectionLinePresent_(!atEnd())
{
    sectionLine_.assign(line().substr(0, kSectionLineLength));
    skipLine();
}

void SectionReader::takeSectionLine()
{
    sectionLine_.assign(line_.substr(0, kSectionLineLength));
    sectionLineNumber_ = lineNumber();
    sectionLinePresent_ = true;
    sectionLineUsed_ = false;
    skipLine();
}

std::uint64_t SectionReader::readPastEnd(std::string& start, std::size_t shown, bool& onlyLineEnds)
{
    static constexpr char kLineEnds[] = {kLineFeed, kCarriageReturn, kEndOfFile};
    in_.get();
    std::uint64_t bytes = 0;
    onlyLineEnds = true;
    for (std::string_view ahead; !(ahead = in_.ahead(kLineWindow)).empty(); in_.skip(ahead.size())) {
        if (start.size() < shown)
            start.append(ahead.substr(0, shown - start.size()));
        onlyLineEnds = onlyLineEnds
            && ahead.find_first_not_of(std::string_view(kLineEnds, sizeof kLineEnds)) == std::string_view::npos;
        bytes += ahead.size();
    }
    return bytes;
}

} // namespace ctx
