#include "console.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace regconv {

void Console::print(std::string_view text)
{
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && error_ == 0)
        error_ = errno != 0 ? errno : EIO;
}

// Windows' standard output is in text mode: it is put in binary mode before
// the report's first byte (nothing else goes there after it).
void Console::printBytes(std::string_view bytes)
{
#ifdef _WIN32
    if (!binary_) {
        if (std::fflush(file_) != 0 && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        (void)_setmode(_fileno(file_), _O_BINARY); // -1: no stream to set, and nothing to translate
        binary_ = true;
    }
#endif
    print(bytes);
}

int Console::close()
{
    if (std::fflush(file_) != 0 && error_ == 0)
        error_ = errno != 0 ? errno : EIO;
    if (std::fclose(file_) != 0 && error_ == 0)
        error_ = errno != 0 ? errno : EIO;
    return error_;
}

} // namespace regconv
