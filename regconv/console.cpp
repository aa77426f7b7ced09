#include "console.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace regconv {

void Console::print(std::string_view text)
{
    keepError(std::fwrite(text.data(), 1, text.size(), file_) != text.size());
}

// Windows' standard output is in text mode: it is put in binary mode before
// the report's first byte (nothing else goes there after it).
void Console::printBytes(std::string_view bytes)
{
#ifdef _WIN32
    if (!binary_) {
        keepError(std::fflush(file_) != 0);
        (void)_setmode(_fileno(file_), _O_BINARY); // -1: no stream to set, and nothing to translate
        binary_ = true;
    }
#endif
    print(bytes);
}

// The first error is the one reported: later ones often only follow from it.
void Console::keepError(bool failed)
{
    if (failed && error_ == 0)
        error_ = errno != 0 ? errno : EIO;
}

int Console::flush()
{
    keepError(std::fflush(file_) != 0);
    told_ = error_ != 0;
    return error_;
}

int Console::close()
{
    keepError(std::fflush(file_) != 0);
    keepError(std::fclose(file_) != 0);
    return told_ ? 0 : error_;
}

} // namespace regconv
