/*
 * Slow paths behind the inline buffer calls: the reader comes here when its unread bytes run
 * short, the writer when a piece does not fit.
 */
#include "streams.h"

#include <algorithm>
#include <cstring>

BufferedReader::BufferedReader(ByteSource& source, std::size_t capacity)
    : source_(source)
    , capacity_(capacity)
    , buffer_(new char[capacity])
{
}

bool BufferedReader::refill()
{
    const std::size_t count = source_.read(buffer_.get(), capacity_);
    next_ = buffer_.get();
    end_ = next_ + count;
    return count > 0;
}

// Unread bytes move to the front first, so views from an earlier ahead() no longer hold.
void BufferedReader::fillTo(std::size_t wanted)
{
    const std::size_t kept = static_cast<std::size_t>(end_ - next_);
    if (kept > 0)
        std::memmove(buffer_.get(), next_, kept);
    next_ = buffer_.get();
    end_ = next_ + kept;
    for (std::size_t filled = kept; filled < std::min(wanted, capacity_);) {
        const std::size_t count = source_.read(buffer_.get() + filled, capacity_ - filled);
        if (count == 0)
            break;
        filled += count;
        // Kept current on each pass, so bytes already read still count if a later read throws.
        end_ = next_ + filled;
    }
}

BufferedWriter::BufferedWriter(ByteSink& sink, std::size_t capacity)
    : sink_(sink)
    , capacity_(capacity)
    , buffer_(new char[capacity])
{
}

void BufferedWriter::writeThrough(std::string_view bytes)
{
    // Earlier bytes go out first, which keeps the order.
    flush();
    if (bytes.size() >= capacity_) {
        sink_.write(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

void BufferedWriter::flush()
{
    if (used_ == 0)
        return;
    const std::size_t count = used_;
    // Cleared before the write, so a flush after a throw does not send the same bytes twice.
    used_ = 0;
    sink_.write(buffer_.get(), count);
}
