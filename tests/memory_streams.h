// A source and a sink in memory, for the tests, the benchmarks and the fuzz
// targets: a conversion runs on them as on a file, and what it wrote is
// there to compare. The programs themselves only ever read and write files.
#pragma once

#include "streams.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// Hands out `data` in reads as large as the reader asks for, or of at most
// `largestRead` bytes. Read a byte at a time, the data meets the end of a
// read at every record, line end and field, and a conversion must write the
// same from it as from one large read. The data is not copied: it must
// outlive the source.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view data, std::size_t largestRead = std::numeric_limits<std::size_t>::max())
        : data_(data)
        , largestRead_(largestRead)
    {
    }
    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min({size, largestRead_, data_.size()});
        std::memcpy(buffer, data_.data(), count);
        data_.remove_prefix(count);
        return count;
    }

private:
    std::string_view data_;
    std::size_t largestRead_;
};

// Keeps every byte written, in order.
class StringSink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { text_.append(data, size); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};
