// A source that hands out its data one byte per read, so that every record,
// line end and field meets the end of a read somewhere. A conversion must
// write the same from it as from one large read.
#pragma once

#include "streams.h"

#include <string_view>

class TrickleSource final : public ByteSource {
public:
    explicit TrickleSource(std::string_view data)
        : data_(data)
    {
    }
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
