// The window programs' conversion and report window without a screen: the
// menu commands run against a port that answers every file dialog with the
// names given here and shows nothing. bench/run.sh times a conversion with
// the count "raport (N)" takes beside the same conversion without it, and
// the report window's text for a large source.
//
//   window_report counted plu|ctx SOURCE [TARGET]   "otwórz" (and "zapisz"), as the window runs them
//   window_report plain plu|ctx SOURCE [TARGET]     the same conversion with no count
//   window_report text plu|ctx SOURCE               "raport": the text the report window is given
#include "ctx_window.h"
#include "plu_table.h"
#include "plu_window.h"
#include "section_file.h"

#include <chrono>
#include <deque>
#include <iostream>
#include <string>

namespace {

class SilentPort final : public plu::Port {
public:
    SilentPort() = default;
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    SilentPort(SilentPort&&) = delete;
    SilentPort& operator=(SilentPort&&) = delete;
    virtual ~SilentPort() = default;

    std::deque<std::string> answers;
    std::string caption;
    std::size_t shownBytes = 0;
    bool failed = false;

    std::optional<std::string> chooseFile(const window::FileDialog& /*dialog*/) override
    {
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(std::string_view /*text*/) override {}
    bool askToGoOnAfterFailure(std::string_view message) override
    {
        std::cerr << "window_report: " << message << "\n";
        failed = true;
        return true;
    }
    void setLabel(window::Label /*label*/, std::string_view /*text*/) override {}
    void focusLabel(window::Label /*label*/) override {}
    void closeMainWindowLater() override {}
    void endProgram() override {}
    void showHelp() override {}
    void setCommand(std::string_view /*name*/, std::string_view text, bool /*enabled*/) override
    {
        caption = text;
    }
    void showReport(std::string_view /*caption*/, std::string_view text) override { shownBytes = text.size(); }
    void closeReport() override {}
};

template <typename Logic>
void choose(Logic& logic, std::string_view caption)
{
    for (const auto& command : Logic::menu())
        if (command.caption == caption)
            logic.choose(command);
}

// "raport", timed on its own: a ctx window converts its source first.
template <typename Logic>
void showReport(Logic& logic)
{
    const auto start = std::chrono::steady_clock::now();
    choose(logic, "raport");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << "raport: " << took.count() << " s\n";
}

int usage()
{
    std::cerr << "usage: window_report counted|plain|text plu|ctx SOURCE [TARGET]\n";
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4)
        return usage();
    const std::string mode = argv[1];
    const bool pluDatabase = std::string(argv[2]) == "plu";
    const std::string source = argv[3];
    const std::string target = argc > 4 ? argv[4] : source + ".out";
    SilentPort port;
    if (mode == "plain") {
        if (pluDatabase)
            plu::convertPluFile(source, target, {});
        else
            ctx::convertSectionFile(source, ctx::targetNameFor(source));
        return 0;
    }
    port.answers = {source, target};
    if (pluDatabase) {
        plu::MainWindowLogic logic(port);
        choose(logic, "otwórz");
        if (mode == "counted")
            choose(logic, "zapisz");
        else if (mode == "text")
            showReport(logic);
    } else {
        ctx::MainWindowLogic logic(port);
        choose(logic, "otwórz"); // converts at once, with the count
        if (mode == "text")
            showReport(logic);
    }
    std::cout << port.caption << ", " << port.shownBytes << " bytes shown\n";
    return port.failed ? 1 : 0;
}
