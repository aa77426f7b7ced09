// Small helpers shared by the fuzz targets: splitting the converted text into
// lines and stopping the run loudly when a property of the output is broken.
#pragma once

#include "streams.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

// Reports a broken property and aborts, which libFuzzer records as a crash
// together with the input that caused it.
[[noreturn]] inline void propertyBroken(const char* what, std::string_view line)
{
    std::fprintf(stderr, "property broken: %s\nline: \"%.*s\"\n", what, static_cast<int>(line.size()),
                 line.data());
    std::abort();
}

inline void require(bool holds, const char* what, std::string_view line = {})
{
    if (!holds)
        propertyBroken(what, line);
}

// The lines of `text`, each without its CR LF. Every line must end with
// CR LF; text after the last CR LF is a broken property.
inline std::vector<std::string_view> crlfLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find("\r\n");
        require(end != std::string_view::npos, "last line does not end with CR LF", text);
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

// Hands out its data one byte per read, so that every record, line and field
// meets the end of a read somewhere. A conversion must write the same from it
// as from one large read.
class TrickleSource final : public ByteSource {
public:
    explicit TrickleSource(std::string_view data) : data_(data) {}
    std::size_t read(char* buffer, std::size_t size) override
    {
        if (data_.empty() || size == 0)
            return 0;
        *buffer = data_.front();
        data_.remove_prefix(1);
        return 1;
    }

private:
    std::string_view data_;
};
