// Times a window program's start-up: from starting it until the X server
// maps its first top-level window, RUNS times, one line per run in
// milliseconds. The program is ended after each run.
//
//   startup_timer RUNS PROGRAM [ARGUMENTS...]
//
// It listens for the map event on the root window instead of polling
// (xdotool search --sync looks only every half second), so it measures to the
// microsecond and takes no processor time away from the program it times.
// Meant for a bare X server (Xvfb) with no window manager, where a program's
// top-level windows are children of the root window.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "startup_timer: %s\n", message.c_str());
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

double timeOneStart(Display* display, char** command)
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
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        die("usage: startup_timer RUNS PROGRAM [ARGUMENTS...]");
    const int runs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        die("cannot open the display (is DISPLAY set?)");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    for (int run = 0; run < runs; ++run)
        std::printf("%.2f\n", timeOneStart(display, argv + 2));
    XCloseDisplay(display);
    return 0;
}
