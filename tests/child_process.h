// Processes that tests start, and how long a test waits for them.
//
// A child must not outlive its test: left running, it holds the test run's
// pipes and files open, and ctest (or CI around it) waits for it. A test
// that waits must not wait long either: what it waits for (a child to end,
// a window to open, a file to appear) takes milliseconds when all is well,
// so a test that has waited kGiveUpAfter fails at once, saying what it
// waited for, instead of running into its ctest timeout.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr std::chrono::seconds kGiveUpAfter{10};

// A program's path and its arguments as execv and posix_spawn take them:
// one list of the words, the path first, ended by a null pointer. The
// pointers point into the words held here, so it is neither copied nor moved.
class CommandLine {
public:
    CommandLine(std::string program, const std::vector<std::string>& arguments)
        : words_{std::move(program)}
    {
        words_.insert(words_.end(), arguments.begin(), arguments.end());
        argv_.reserve(words_.size() + 1);
        for (std::string& word : words_)
            argv_.push_back(word.data());
        argv_.push_back(nullptr);
    }
    ~CommandLine() = default;
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    char* const* argv() const { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

// Called in a child between fork and exec: the system kills the child as
// soon as the test process that started it ends, however it ends (a failed
// check, an exception, a crash, ctest's timeout); SIGKILL, as a stuck child
// may ignore anything milder. `test` is the test process's id, taken before
// the fork: a test that ended before the request took effect is seen here.
// (The system watches the thread that forked, so fork from a thread that
// lives as long as the test, as its main thread does.)
inline void dieWithTest(pid_t test)
{
    (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != test)
        ::_exit(127);
}

// The wait status of the child `pid` once it has ended; none when it still
// ran kGiveUpAfter after the wait began. The caller then fails the test and
// ends the child with endChild().
inline std::optional<int> waitForChild(pid_t pid)
{
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (ended == 0)
        return std::nullopt;
    return status;
}

// Kills the child and reaps it; its wait status.
inline int endChild(pid_t pid)
{
    (void)::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}
