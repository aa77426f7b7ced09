// Times a window program's start-up: from starting it until the X server
// maps its first top-level window, RUNS times. Prints one line per run: the
// wall time and the processor time (user + system) the program had used by
// then, in milliseconds. The processor time suffers far less than the wall
// time when other work shares the machine. The program is ended after each run.
//
//   startup_timer RUNS PROGRAM [ARGUMENTS...]
//
// It listens for the map event on the root window instead of polling
// (xdotool search --sync looks only every half second), so it measures to the
// microsecond and takes no processor time away from the program it times.
// Meant for a bare X server (Xvfb) with no window manager, where a program's
// top-level windows are children of the root window.
#include <X11/Xlib.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void die(const std::string& message)
{
    (void)std::fprintf(stderr, "startup_timer: %s\n", message.c_str());
    std::exit(1);
}

// Waits for a normal top-level window (not a tooltip or menu, which are
// override-redirect) to be mapped. Returns false when `child` exits first.
bool waitForMappedWindow(Display* display, pid_t child)
{
    const int connection = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return true;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        timeval timeout{0, 50'000}; // look at the child now and then
        select(connection + 1, &readable, nullptr, nullptr, &timeout);
    }
}

struct StartTimes {
    double wallMs;
    double processorMs;
};

double milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

StartTimes timeOneStart(Display* display, char** command)
{
    XSync(display, True); // drop events of earlier runs
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, command[0], nullptr, nullptr, command, environ) != 0)
        die(std::string("cannot start ") + command[0]);
    const bool mapped = waitForMappedWindow(display, child);
    const Clock::time_point end = Clock::now();
    if (!mapped)
        die(std::string(command[0]) + " ended without showing a window");
    // The default action of SIGTERM ends the program at once; what it spends
    // on dying is a fraction of a millisecond and the same for every program.
    kill(child, SIGTERM);
    rusage usage{};
    wait4(child, nullptr, 0, &usage);
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

int runCount(std::string_view text)
{
    int runs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), runs);
    if (error != std::errc{} || end != text.data() + text.size() || runs < 1)
        die("RUNS must be a whole number above 0, not \"" + std::string(text) + "\"");
    return runs;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        die("usage: startup_timer RUNS PROGRAM [ARGUMENTS...]");
    const int runs = runCount(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        die("cannot open the display (is DISPLAY set?)");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    for (int run = 0; run < runs; ++run) {
        const StartTimes times = timeOneStart(display, argv + 2);
        std::printf("%.2f %.2f\n", times.wallMs, times.processorMs);
    }
    XCloseDisplay(display);
    return 0;
}
