// regconv prints Polish text as UTF-8, and its manifest makes UTF-8 the
// process's code page, so arguments arrive as UTF-8 too. A console window
// keeps the code page of whoever opened it (852 in a Polish cmd.exe), so
// while regconv runs its console is switched to UTF-8, and switched back when
// it ends normally. Output into a file or a pipe is not affected.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

class Utf8Console {
public:
    Utf8Console()
        : previous_(GetConsoleOutputCP())
    {
        if (previous_ != 0 && previous_ != CP_UTF8)
            SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console()
    {
        if (previous_ != 0 && previous_ != CP_UTF8)
            SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_; // 0: no console at all
};

const Utf8Console utf8Console;

} // namespace
