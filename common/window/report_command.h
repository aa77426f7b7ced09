// The "raport" command both window programs share: what a conversion of the
// source cannot carry over, counted during the conversion's own pass and
// shown on the command's caption, and the report window that shows the
// report itself, read afresh from the source, and saves it as text or as
// tab-separated lines.
#pragma once

#include "commands.h"
#include "conversion_run.h"
#include "report/counting_sink.h"
#include "streams.h"
#include "window_port.h"

class InputFile;

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace window {

inline constexpr std::string_view kReportCommandName = "raport";

// The report window: place and client size; the text box fills the client
// area below the menu.
inline constexpr ReportWindowDesign kReportWindow{
    .captionPrefix = "Raport: ",
    .textName = "Raport",
    .position = {340, 180},
    .clientWidth = 760,
    .clientHeight = 460,
};

// The report a window's conversion is given: it counts, and keeps nothing.
class CountingReport final : public conversion_run::Report {
public:
    report::FindingSink& findings() override { return sink_; }
    void endSource() override { sink_.endFile(); }

private:
    report::CountingSink sink_;
};

class ReportCommand {
public:
    // Converts a source to its end into `target`, a sink that keeps
    // nothing, telling `findings` what the conversion does not carry over.
    // Throws IoError.
    using Check = void (*)(ByteSource& source, ByteSink& target, report::FindingSink& findings);

    ReportCommand(Port& port, Check check);

    // The report window's menu, in order; a front end runs a command with
    // choose().
    static std::span<const MenuCommand<ReportCommand>> menu();
    void choose(const MenuCommand<ReportCommand>& command);

    // The source the command reports on; empty: none, and the command is
    // greyed. A new source clears the count.
    void setSource(const std::string& source);
    const std::string& source() const { return source_; }

    // Runs the conversion the user asked for, of the source into `target`,
    // given the report that counts for the caption. A large source's count
    // needs scratch space (files.h); where that fails, the conversion runs
    // again without the count and the caption shows no number, so that the
    // target never depends on it. A failure on the source or on `target`
    // goes on to the caller.
    using Conversion = std::function<void(conversion_run::Report* report)>;
    void convert(const std::string& target, const Conversion& conversion);

    // The main menu's "raport": the report window for the source.
    void show();
    // The report window's "zapisz" and "zamknij".
    void saveClick();
    void closeClick();

    FileDialog SaveDialog;

private:
    void showCommand();
    void writeReport(InputFile& source, ByteSink& out, bool tabSeparated);

    Port& port_;
    Check check_;
    std::string source_;
    std::optional<std::uint64_t> toActOn_;
};

} // namespace window
