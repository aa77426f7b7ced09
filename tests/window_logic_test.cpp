// The menu commands of both window programs as event sequences against a
// scripted screen: what the two file names and the two labels hold after
// each sequence, which boxes came up, and which files exist afterwards. The
// conversions run on real files in a scratch folder.
#include "case_names.h"
#include "commands.h"
#include "files.h"
#include "io_error.h"
#include "memory_streams.h"
#include "plu_table.h"
#include "scenario_files.h"
#include "scripted_port.h"
#include "section_file.h"
#include "test_files.h"
#include "plu_window.h"
#include "ctx_window.h"
#include "window_casts.h"
#include "window_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <system_error>

namespace {

// The two names and the two labels of a main window, and whether it is open.
struct WindowState {
    // In a table row these may hold a role in braces, such as "{good}". The path is known only
    // once the scratch folder exists, so playAndCheck() expands them at run time.
    std::string source, target, label1, label2;
    bool open = true;
    // Lets a test compare all five members in one EXPECT_EQ, so a failure shows the whole state
    // and not just the first member that differs.
    bool operator==(const WindowState&) const = default;
};

// GoogleTest finds PrintTo by argument lookup and uses it in failure messages; without it a state
// would be shown as raw bytes.
void PrintTo(const WindowState& state, std::ostream* out)
{
    *out << "{source \"" << state.source << "\", target \"" << state.target << "\", Label1 \"" << state.label1
         << "\", Label2 \"" << state.label2 << "\", " << (state.open ? "open" : "closed") << "}";
}

// One table row: the steps to play and what must hold afterwards. `boxes` lists the boxes in the
// order they came up, while `filesAfter` lists roles in any order. Strings in `expected` and
// `boxes` may contain roles in braces.
struct Sequence {
    std::string name;
    std::vector<std::string> steps;
    WindowState expected;
    std::vector<std::string> boxes;
    std::vector<std::string> filesAfter;
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

// Turns a row's name into a test name. GoogleTest accepts only letters, digits and underscores
// there and wants the names in one suite to be unique, so two rows must differ in more than their
// punctuation: "otworz cancelled at start" becomes "otworz_cancelled_at_start".
std::string testName(const ::testing::TestParamInfo<Sequence>& info)
{
    std::string name;
    // std::isalnum is undefined for negative values, and char may be signed, hence the cast.
    for (const char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Plays steps (window_steps.h) against a window logic and its scripted
// screen. A close request is taken up after the command that posted it, as
// the event loop would; nothing runs after the program ended.
template <typename Logic>
class Player {
public:
    // Keeps references only, so the logic, the port and the files must outlive the player.
    Player(Logic& logic, ScriptedPort& port, const ScenarioFiles& files)
        : logic_(logic)
        , port_(port)
        , files_(files)
    {
    }

    // May be called several times on one player: each call goes on from the state the last one
    // left, and once the window is closed or the program ended, further calls do nothing.
    void play(const std::vector<std::string>& steps)
    {
        for (const std::string& step : steps) {
            // Tested before each step, so the remaining steps are dropped. In the PLU row "error
            // box Cancel ends the program" the last step, "otwórz good", is never played and the
            // source stays {missing}.
            if (port_.ended || !open)
                return;
            playStep(parseStep(step));
            // A program that has ended gets no FormClose() any more, even if a close was requested
            // as well.
            if (port_.closeRequested && !port_.ended)
                close();
        }
    }

    // Read by the tests as WindowState::open. Only close() changes it, and nothing sets it back to
    // true.
    bool open = true;

private:
    // Steps that answer a dialog or an error box put the answer into the port first, because the
    // logic asks for it in the middle of the command and gets it at once.
    void playStep(const WindowStep& step)
    {
        switch (step.what) {
        case WindowStep::What::Command:
            // Commands such as "koniec" name no role, so no answer is queued for them; a queued
            // answer nobody asks for would fail expectAllAnswersUsed().
            if (!step.role.empty())
                port_.willChoose(files_.path(step.role));
            runCommand(step.command);
            break;
        case WindowStep::What::CancelledCommand:
            port_.willCancel();
            runCommand(step.command);
            break;
        case WindowStep::What::RemoveFile: removeFile(files_.path(step.role)); break;
        // Takes the way of a file dropped on the window: straight into open(), with neither a menu
        // command nor a file dialog.
        case WindowStep::What::DropFile: logic_.open(window::dropRequest({files_.path(step.role)})); break;
        // Only arms the answer for an error box still to come, so in a sequence this step stands
        // before the command that fails.
        case WindowStep::What::CancelNextError: port_.willCancelNextError(); break;
        case WindowStep::What::CloseBox: close(); break;
        }
    }

    // Finds the command by the caption a user sees, so a renamed menu entry fails here and not
    // somewhere in the expected state.
    void runCommand(const std::string& caption)
    {
        const auto menu = Logic::menu();
        const auto command
            = std::find_if(menu.begin(), menu.end(), [&](const auto& c) { return c.caption == caption; });
        // ASSERT_NE returns from this function only, which must therefore return void. It keeps
        // the end iterator from being dereferenced below; the player still goes on to the next
        // step.
        ASSERT_NE(command, menu.end()) << "no menu command \"" << caption << "\"";
        logic_.choose(*command);
    }

    // Serves both the close box and a close request left by a command.
    void close()
    {
        // Cleared first, so that the request just served is not taken up again.
        port_.closeRequested = false;
        logic_.FormClose();
        open = false;
    }

    Logic& logic_;
    ScriptedPort& port_;
    const ScenarioFiles& files_;
};

// A sequence played against one program's window logic: what the names and
// labels hold afterwards, which boxes came up, and which files exist.
template <typename Logic>
class WindowLogicSequence : public ::testing::TestWithParam<Sequence> {
protected:
    // The derived fixture passes its program's cast; the files are set up anew for every test, so
    // rows cannot see each other's output.
    explicit WindowLogicSequence(const FileCast& cast)
        : files(cast)
    {
    }

    // An answer left over means that a dialog or error box the row counted on never came up, which
    // the final state alone might not show.
    void TearDown() override { port.expectAllAnswersUsed(); }

    // Plays the steps, checks all but the files' content, and returns the
    // roles of the files that exist afterwards.
    std::vector<std::string> playAndCheck(const Sequence& sequence)
    {
        player.play(sequence.steps);
        // Expands every role in the expected names and labels into the path it has in this test's
        // folder. `open` needs no expansion and is passed through.
        const WindowState expected{files.expand(sequence.expected.source), files.expand(sequence.expected.target),
                                   files.expand(sequence.expected.label1), files.expand(sequence.expected.label2),
                                   sequence.expected.open};
        EXPECT_EQ((WindowState{logic.SourceFileName, logic.TargetFileName, port.label1, port.label2, player.open}),
                  expected);
        // Compares text and order, so an extra, a missing or a swapped box fails.
        EXPECT_EQ(port.boxes, files.expand(sequence.boxes));
        // Only the expected side is sorted here, so the comparison relies on existing() giving the
        // roles in sorted order. The rows may list them as they like: inputsAnd({"out"}) gives
        // out, good, bad, long, which becomes bad, good, long, out.
        std::vector<std::string> filesAfter = sequence.filesAfter;
        std::sort(filesAfter.begin(), filesAfter.end());
        EXPECT_EQ(files.existing(), filesAfter);
        return filesAfter;
    }

    // The order of these four members matters: they are initialised from top to bottom, `logic`
    // takes the port, and `player` takes references to all three above it.
    ScenarioFiles files;
    ScriptedPort port;
    Logic logic{port};
    Player<Logic> player{logic, port, files};
};

// ---------------------------------------------------------------- plu_converter

const std::string kHeaderStart = "Record_ID\t";

// Binds the shared fixture to the PLU program and its files.
class PluWindowLogic : public WindowLogicSequence<plu::MainWindowLogic> {
protected:
    PluWindowLogic()
        : WindowLogicSequence(kPluFiles)
    {
    }
};

// On top of the common checks, looks into every table the sequence left behind.
TEST_P(PluWindowLogic, StateAfterSequence)
{
    const std::vector<std::string> filesAfter = playAndCheck(GetParam());
    for (const std::string& role : filesAfter) {
        // Covers "out", "out2" and "outlong". Only the start of the header is compared, enough to
        // tell a written table from an empty or foreign file.
        if (role.starts_with("out")) {
            EXPECT_TRUE(readFile(files.path(role)).starts_with(kHeaderStart)) << role;
        }
    }
}

// The boxes use the texts without a full stop, the labels those ending in a full stop and a space.
// Cancelling "otwórz" thus brings up kNoFile and sets Label1 to kNoSourceLabel, while "zapisz"
// without a source shows kNoSource and touches no label.
const std::string kNoFile = "Nie wybrano pliku";
const std::string kNoSource = "Nie wybrano pliku źródłowego";
const std::string kNoSourceLabel = "Nie wybrano pliku źródłowego. ";
const std::string kNoTargetLabel = "Nie wybrano pliku docelowego. ";
// Label1 shows this after a choice and kWorking once "zapisz" has started to convert, and then
// keeps kWorking: nothing resets it when the conversion returns or when a later "zapisz" is
// cancelled.
const std::string kChosen = "Plik do konwersji: {good}";
const std::string kWorking = "Przetwarzanie pliku: {good}";
const std::string kSaved = "Plik zapisano jako:    {out}";
// The roles that exist before the first step. "missing" is left out because no such file is made;
// a row that deletes a file writes its own list.
const std::vector<std::string> kInputs{"good", "bad", "long"};

// Takes `more` by value and appends the inputs to that copy, leaving kInputs as it is for the
// other rows.
std::vector<std::string> inputsAnd(std::vector<std::string> more)
{
    more.insert(more.end(), kInputs.begin(), kInputs.end());
    return more;
}

// Rows that empty Label2 start from a state in which it holds text, so a
// missing clear shows.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PluWindowLogic,
    ::testing::Values(
        Sequence{"start", {}, {"", "", "", "", true}, {}, kInputs},
        Sequence{"otworz chosen clears Label2",
                 {"zapisz cancel", "otwórz good"},
                 {"{good}", "", kChosen, "", true},
                 {kNoFile},
                 kInputs},
        Sequence{"otworz cancelled at start",
                 {"otwórz cancel"},
                 {"", "", kNoSourceLabel, "", true},
                 {kNoFile},
                 kInputs},
        Sequence{"otworz cancelled after a choice then zapisz",
                 {"otwórz good", "otwórz cancel", "zapisz out"},
                 {"", "", kNoSourceLabel, "", true},
                 {kNoFile, kNoSource},
                 kInputs},
        Sequence{"otworz cancelled keeps Label2 and the target",
                 {"otwórz good", "zapisz out", "otwórz cancel"},
                 {"", "{out}", kNoSourceLabel, kSaved, true},
                 {kNoFile},
                 inputsAnd({"out"})},
        Sequence{"zapisz cancelled",
                 {"otwórz good", "zapisz cancel"},
                 {"{good}", "", kChosen, kNoTargetLabel, true},
                 {kNoFile},
                 kInputs},
        Sequence{"zapisz cancelled after a conversion",
                 {"otwórz good", "zapisz out", "zapisz cancel"},
                 {"{good}", "", kWorking, kNoTargetLabel, true},
                 {kNoFile},
                 inputsAnd({"out"})},
        Sequence{"zapisz before otworz", {"zapisz out"}, {"", "", "", "", true}, {kNoSource}, kInputs},
        Sequence{"zapisz without source keeps the old target and labels",
                 {"otwórz good", "zapisz out", "otwórz cancel", "zapisz out2"},
                 {"", "{out}", kNoSourceLabel, kSaved, true},
                 {kNoFile, kNoSource},
                 inputsAnd({"out"})},
        Sequence{"zapisz conversion returned",
                 {"otwórz good", "zapisz out"},
                 {"{good}", "{out}", kWorking, kSaved, true},
                 {},
                 inputsAnd({"out"})},
        Sequence{"zapisz twice converts the same source twice",
                 {"otwórz good", "zapisz out", "zapisz out2"},
                 {"{good}", "{out2}", kWorking, "Plik zapisano jako:    {out2}", true},
                 {},
                 inputsAnd({"out", "out2"})},
        Sequence{"source out of sequence message then saved",
                 {"otwórz bad", "zapisz out"},
                 {"{bad}", "{out}", "Przetwarzanie pliku: {bad}", kSaved, true},
                 {std::string(plu::kSequenceMessage)},
                 inputsAnd({"out"})},
        Sequence{"conversion failed source deleted OK clears Label2",
                 {"otwórz good", "zapisz cancel", "usuń good", "zapisz out"},
                 {"{good}", "{out}", kWorking, "", true},
                 {kNoFile, "{error:open:ENOENT:good}"},
                 {"bad", "long"}},
        Sequence{"after OK on the error box the window goes on working",
                 {"otwórz missing", "zapisz out", "otwórz good", "zapisz out"},
                 {"{good}", "{out}", kWorking, kSaved, true},
                 {"{error:open:ENOENT:missing}"},
                 inputsAnd({"out"})},
        Sequence{"target is the source refused and source kept",
                 {"otwórz good", "zapisz good"},
                 {"{good}", "{good}", kWorking, "", true},
                 {"{error:create:EACCES:good}"},
                 kInputs},
        Sequence{"error box Cancel ends the program",
                 {"otwórz missing", "błąd anuluj", "zapisz out", "otwórz good"},
                 {"{missing}", "{out}", "Przetwarzanie pliku: {missing}", "", true},
                 {"{error:open:ENOENT:missing}"},
                 kInputs},
        Sequence{"long paths with Polish letters",
                 {"otwórz long", "zapisz outlong"},
                 {"{long}", "{outlong}", "Przetwarzanie pliku: {long}", "Plik zapisano jako:    {outlong}", true},
                 {},
                 inputsAnd({"outlong"})},
        Sequence{"koniec closes the window",
                 {"otwórz good", "zapisz out", "koniec"},
                 {"{good}", "{out}", "Dziękuję", kSaved, false},
                 {},
                 inputsAnd({"out"})},
        Sequence{"close box", {"otwórz good", "zamknij"}, {"{good}", "", "Dziękuję", "", false}, {}, kInputs}),
    testName);

// Checks what a table row cannot hold: that the port was told to end and how many dialogs came up.
TEST(PluWindowLogicCommands, ErrorBoxCancelEndsTheProgramWithNothingMoreDone)
{
    ScenarioFiles files(kPluFiles);
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    Player<plu::MainWindowLogic> player(logic, port, files);
    player.play({"otwórz missing", "błąd anuluj", "zapisz out", "otwórz good"});
    EXPECT_TRUE(port.ended);
    // One dialog for "otwórz missing" and one for "zapisz out"; "błąd anuluj" only queues an
    // answer and opens none.
    EXPECT_EQ(port.dialogs.size(), 2u); // the last "otwórz" never ran
    port.expectAllAnswersUsed();
}

// Calls the handler directly instead of through Player, which would serve the close request at
// once and clear the flag tested here.
TEST(PluWindowLogicCommands, KoniecAsksToCloseLaterAndClosingSaysThankYou)
{
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    logic.koniecClick();
    EXPECT_TRUE(port.closeRequested);
    // The thanks already stand in Label1 while the window is still open. The row "close box"
    // reaches the same text through FormClose() without this command.
    EXPECT_EQ(port.label1, "Dziękuję");
    EXPECT_FALSE(port.ended); // the window closes through the event loop, not at once
}

// Help is counted by the port and leaves both labels alone, so the news of an earlier command
// stays readable.
TEST(PluWindowLogicCommands, PomocShowsTheHelpWindow)
{
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    // Index 3 is "pomoc", an order that MenuCommandsInOrder pins down.
    logic.choose(plu::MainWindowLogic::menu()[3]);
    EXPECT_EQ(port.helpShown, 1);
    EXPECT_TRUE(port.labelChanges.empty());
}

// Other tests pick commands by index, so a change of order here means changing those indices too.
// The caption has the Polish letter, the name does without it: "otwórz" and "otworz".
TEST(PluWindowLogicCommands, MenuCommandsInOrder)
{
    std::vector<std::string> captions, names;
    for (const auto& command : plu::MainWindowLogic::menu()) {
        captions.emplace_back(command.caption);
        names.emplace_back(command.name);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"otwórz", "zapisz", "koniec", "pomoc", "raport"}));
    EXPECT_EQ(names, (std::vector<std::string>{"otworz", "zapisz", "koniec", "pomoc", "raport"}));
}

// Plays one choice and one save and looks at what each dialog was asked to show.
TEST(PluWindowLogicCommands, DialogSettings)
{
    ScenarioFiles files(kPluFiles);
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    Player<plu::MainWindowLogic> player(logic, port, files);
    player.play({"otwórz good", "zapisz out"});
    // ASSERT and not EXPECT, since the elements are accessed by index below.
    ASSERT_EQ(port.dialogs.size(), 2u);
    const std::string filter = "pliki PLU ORVA-R4|*.000|wszystkie pliki|*.*";

    const window::FileDialog& open = port.dialogs[0];
    EXPECT_EQ(open.kind, window::FileDialog::Kind::Open);
    EXPECT_EQ(open.fileName, "PLU.000");
    EXPECT_EQ(open.filter, filter);
    EXPECT_EQ(open.defaultExtension, "");
    // Only the open dialog is given a folder to start in; the save dialog's is empty, as checked
    // at the end.
    EXPECT_FALSE(open.initialFolder.empty());

    const window::FileDialog& save = port.dialogs[1];
    EXPECT_EQ(save.kind, window::FileDialog::Kind::Save);
    EXPECT_EQ(save.fileName, "PLU.000");
    EXPECT_EQ(save.filter, filter);
    // Appended by the dialog when the user types no extension, so it has to go without the dot,
    // unlike the pattern in the filter.
    EXPECT_EQ(save.defaultExtension, "000");
    EXPECT_TRUE(save.confirmOverwrite);
    EXPECT_TRUE(save.initialFolder.empty());
}

// Each of the six steps opens one dialog, so index n belongs to step n counted from 0. Open and
// save dialogs remember their names separately: 2 and 3 offer the source chosen in step 0, 4 and 5
// the target chosen in step 1.
TEST(PluWindowLogicCommands, DialogsOfferTheNameLastChosen)
{
    ScenarioFiles files(kPluFiles);
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    Player<plu::MainWindowLogic> player(logic, port, files);
    player.play({"otwórz good", "zapisz out", "otwórz cancel", "otwórz bad", "zapisz cancel", "zapisz out2"});
    ASSERT_EQ(port.dialogs.size(), 6u);
    EXPECT_EQ(port.dialogs[2].fileName, files.path("good"));
    EXPECT_EQ(port.dialogs[3].fileName, files.path("good")); // a cancel forgets nothing
    // The cancelled "otwórz" in step 2 emptied the source name, so the name offered here cannot
    // simply be read from SourceFileName.
    EXPECT_EQ(port.dialogs[4].fileName, files.path("out"));
    // The save cancelled in step 4 left the remembered target alone as well; "out2" is chosen only
    // in this very dialog.
    EXPECT_EQ(port.dialogs[5].fileName, files.path("out"));
}

TEST(PluWindowLogicCommands, SequenceMessageComesWhileTheConversionWaits)
{
    // The box is up before the run has finished: the target is not in place yet.
    struct WatchingPort final : ScriptedPort {
        std::string target;
        // Starts as true so that the test also fails if no message comes up at all.
        bool targetExistedAtMessage = true;
        void showMessage(std::string_view text) override
        {
            // Looks at the disk at the moment of the message, then hands on to the base class so
            // that the box is recorded as usual.
            targetExistedAtMessage = fileExists(target);
            ScriptedPort::showMessage(text);
        }
    };
    ScenarioFiles files(kPluFiles);
    WatchingPort port;
    // Set before anything is played, as the port reads it in the middle of the conversion.
    port.target = files.path("out");
    plu::MainWindowLogic logic(port);
    Player<plu::MainWindowLogic> player(logic, port, files);
    player.play({"otwórz bad", "zapisz out"});
    EXPECT_FALSE(port.targetExistedAtMessage);
    // After the message is answered the run goes on to its end and the table is there, though the
    // numbering was broken.
    EXPECT_TRUE(readFile(files.path("out")).starts_with(kHeaderStart));
}

// The conversion reads on behind a break in the numbering, writing nothing
// more, to count the records left out there for "raport": a read that
// fails behind the break fails the conversion, after the sequence message,
// and the old table stays.
TEST(PluWindowLogicCommands, AReadBehindABreakIsMadeAndItsFailureKeepsTheOldTable)
{
    ScenarioFiles files(kPluFiles);
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    Player<plu::MainWindowLogic> player(logic, port, files);
    // Written before the hook is set, so that preparing the file is not itself subject to the
    // hook.
    writeFile(files.path("out"), "poprzednia tabela");
    int reads = 0;
    file_faults::setHook([&](file_faults::Call call, const std::string&, const std::string&) {
        // The && evaluates ++reads only for a Read call, so other calls are not counted. The first
        // read succeeds and delivers the record with the break, and every later one fails.
        const bool fails = call == file_faults::Call::Read && ++reads > 1;
        return file_faults::Answer{.error = fails ? accessDeniedErrorNumber() : 0};
    });
    player.play({"otwórz bad", "zapisz out"});
    // The hook holds a reference to the local `reads` and would also strike the readFile() below,
    // so it is taken out before anything else reads a file.
    file_faults::setHook(nullptr);
    // Two means that the conversion did read on behind the break, and that it stopped at the first
    // failure without another try.
    EXPECT_EQ(reads, 2);
    // The order tells the story: the break is reported first, while the run is still going, and
    // the read error ends the run after that.
    ASSERT_EQ(port.boxes.size(), 2u);
    EXPECT_EQ(port.boxes[0], plu::kSequenceMessage);
    EXPECT_TRUE(port.boxes[1].starts_with("błąd: ")) << port.boxes[1];
    // The target name was given and a conversion begun, yet the old content is untouched: a failed
    // run must not replace it.
    EXPECT_EQ(readFile(files.path("out")), "poprzednia tabela");
}

// The final labels cannot show a text that was set and then overwritten, so this follows every
// change. The first two come from "otwórz", the other three from "zapisz". Since Label2 is emptied
// before the conversion, a failure leaves it empty and no old "saved" message remains.
TEST(PluWindowLogicCommands, ZapiszEmptiesLabel2BeforeConvertingAndFillsItAfter)
{
    ScenarioFiles files(kPluFiles);
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    Player<plu::MainWindowLogic> player(logic, port, files);
    player.play({"otwórz good", "zapisz out"});
    EXPECT_EQ(port.labelChanges,
              files.expand(std::vector<std::string>{"Label1 := Plik do konwersji: {good}",
                                                    "Label2 := ", "Label1 := Przetwarzanie pliku: {good}",
                                                    "Label2 := ", "Label2 := Plik zapisano jako:    {out}"}));
}

// ---------------------------------------------------------------- ctx_converter

std::string convertedSection()
{
    // Runs the real conversion in memory, so the window tests check that the file holds what the
    // conversion gives, without repeating its expected text here.
    MemorySource source(kSection);
    StringSink target;
    ctx::convertSections(source, target);
    return target.text();
}

// Binds the shared fixture to the section file program, where "otwórz" both chooses the source and
// converts it.
class CtxWindowLogic : public WindowLogicSequence<ctx::MainWindowLogic> {
protected:
    CtxWindowLogic()
        : WindowLogicSequence(kCtxFiles)
    {
    }
};

TEST_P(CtxWindowLogic, StateAfterSequence)
{
    const std::vector<std::string> filesAfter = playAndCheck(GetParam());
    // Every source converted in the sequence has its converted target beside it.
    for (const std::string& step : GetParam().steps) {
        // Derives the target's role from the step: "otwórz src" gives "srcK63". A step without a
        // space, such as "koniec", makes find() return npos, and npos + 1 wraps to 0, so the whole
        // step is taken; the starts_with below sorts it out.
        const std::string target = step.substr(step.find(' ') + 1) + "K63";
        // The count leaves out steps that made no file: "otwórz cancel" gives "cancelK63" and
        // "otwórz missing" gives "missingK63", neither of which is in the list. For "old" the
        // content check also proves that the earlier version was replaced.
        if (step.starts_with("otwórz ") && std::count(filesAfter.begin(), filesAfter.end(), target)) {
            EXPECT_EQ(readFile(files.path(target)), convertedSection()) << target;
        }
    }
}

// Both texts carry the role "src"; rows that work on another source spell theirs out.
const std::string kCtxWorking = "Przetwarzanie pliku: {src}";
const std::string kCtxSaved = "Plik zapisano jako:    {srcK63}";
// "oldK63" is there from the start, as a target left by an earlier run. A row that converts "old"
// therefore ends with exactly this list.
const std::vector<std::string> kCtxInputs{"src", "old", "oldK63", "long", "short"};

// The counterpart of inputsAnd() for the section files; the order does not matter here either.
std::vector<std::string> ctxInputsAnd(std::vector<std::string> more)
{
    more.insert(more.end(), kCtxInputs.begin(), kCtxInputs.end());
    return more;
}

// A cancelled "otwórz" changes nothing here and brings up no box, unlike in the PLU program. A
// failed conversion has already changed the source name and Label1, but the target name moves only
// on success: it stays {srcK63} after an earlier conversion and empty without one. "błąd anuluj"
// stands before "otwórz missing" because that one command both opens and converts.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CtxWindowLogic,
    ::testing::Values(
        Sequence{"start", {}, {"", "", "", "", true}, {}, kCtxInputs},
        Sequence{"otworz cancelled at the first use", {"otwórz cancel"}, {"", "", "", "", true}, {}, kCtxInputs},
        Sequence{"otworz conversion returned",
                 {"otwórz src"},
                 {"{src}", "{srcK63}", kCtxWorking, kCtxSaved, true},
                 {},
                 ctxInputsAnd({"srcK63"})},
        Sequence{"otworz cancelled after a conversion",
                 {"otwórz src", "otwórz cancel"},
                 {"{src}", "{srcK63}", kCtxWorking, kCtxSaved, true},
                 {},
                 ctxInputsAnd({"srcK63"})},
        Sequence{"the same source twice",
                 {"otwórz src", "otwórz src"},
                 {"{src}", "{srcK63}", kCtxWorking, kCtxSaved, true},
                 {},
                 ctxInputsAnd({"srcK63"})},
        Sequence{"an existing target is replaced",
                 {"otwórz old"},
                 {"{old}", "{oldK63}", "Przetwarzanie pliku: {old}", "Plik zapisano jako:    {oldK63}", true},
                 {},
                 kCtxInputs},
        Sequence{"conversion failed after a conversion clears Label2 and keeps the target name",
                 {"otwórz src", "otwórz missing"},
                 {"{missing}", "{srcK63}", "Przetwarzanie pliku: {missing}", "", true},
                 {"{error:open:ENOENT:missing}"},
                 ctxInputsAnd({"srcK63"})},
        Sequence{"after OK on the error box the window goes on working",
                 {"otwórz missing", "otwórz src"},
                 {"{src}", "{srcK63}", kCtxWorking, kCtxSaved, true},
                 {"{error:open:ENOENT:missing}"},
                 ctxInputsAnd({"srcK63"})},
        Sequence{"error box Cancel ends the program",
                 {"błąd anuluj", "otwórz missing", "otwórz src"},
                 {"{missing}", "", "Przetwarzanie pliku: {missing}", "", true},
                 {"{error:open:ENOENT:missing}"},
                 kCtxInputs},
        Sequence{"long paths with Polish letters",
                 {"otwórz long"},
                 {"{long}", "{longK63}", "Przetwarzanie pliku: {long}", "Plik zapisano jako:    {longK63}", true},
                 {},
                 ctxInputsAnd({"longK63"})},
        Sequence{
            "a name shorter than four characters gives a target in the same folder",
            {"otwórz short"},
            {"{short}", "{shortK63}", "Przetwarzanie pliku: {short}", "Plik zapisano jako:    {shortK63}", true},
            {},
            ctxInputsAnd({"shortK63"})},
        Sequence{"koniec closes the window",
                 {"otwórz src", "koniec"},
                 {"{src}", "{srcK63}", "Dziękuję", kCtxSaved, false},
                 {},
                 ctxInputsAnd({"srcK63"})},
        Sequence{"close box", {"zamknij"}, {"", "", "Dziękuję", "", false}, {}, kCtxInputs}),
    testName);

// Covers menu and dialog together, as this program has a single dialog to check.
TEST(CtxWindowLogicCommands, MenuAndDialogSettings)
{
    std::vector<std::string> captions, names;
    for (const auto& command : ctx::MainWindowLogic::menu()) {
        captions.emplace_back(command.caption);
        names.emplace_back(command.name);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"otwórz", "koniec", "raport"}));
    EXPECT_EQ(names, (std::vector<std::string>{"MenuItem5", "MenuItem4", "raport"}));

    ScenarioFiles files(kCtxFiles);
    ScriptedPort port;
    ctx::MainWindowLogic logic(port);
    Player<ctx::MainWindowLogic> player(logic, port, files);
    // The cancelled second "otwórz" is there only to bring the dialog up again and see which name
    // it offers.
    player.play({"otwórz src", "otwórz cancel"});
    ASSERT_EQ(port.dialogs.size(), 2u);
    EXPECT_EQ(port.dialogs[0].kind, window::FileDialog::Kind::Open);
    // Before the first choice no name is offered, whereas the PLU program proposes "PLU.000".
    EXPECT_EQ(port.dialogs[0].fileName, "");
    EXPECT_EQ(port.dialogs[0].filter, "pliki DorinK61|*.ctx|wszystkie pliki|*.*");
    EXPECT_EQ(port.dialogs[0].defaultExtension, "");
    EXPECT_FALSE(port.dialogs[0].confirmOverwrite);
    EXPECT_EQ(port.dialogs[1].fileName, files.path("src"));
}

// ---------------------------------------------------------------- every command

// Whatever escapes a command reaches the error box in Polish; Cancel there ends the program.
struct EscapedFailure {
    std::string name;
    // An exception_ptr can carry anything that can be thrown, even the plain int of the last case,
    // which no handler for std::exception would catch.
    std::exception_ptr failure;
    // The text without the leading "błąd: ", which the test adds for the box.
    std::string message;
};

void PrintTo(const EscapedFailure& failure, std::ostream* out) { *out << failure.name; }

// Tested on the PLU window, with a file dialog that throws in place of returning an answer.
class FailureInACommand : public ::testing::TestWithParam<EscapedFailure> {};

TEST_P(FailureInACommand, ReachesTheErrorBoxInPolish)
{
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    // The first round answers the box with OK: the failure is shown once and the program goes on.
    port.willFailNextDialog(GetParam().failure);
    logic.choose(plu::MainWindowLogic::menu()[0]);
    EXPECT_EQ(port.boxes, std::vector<std::string>{"błąd: " + GetParam().message});
    EXPECT_FALSE(port.ended);
    EXPECT_TRUE(port.labelChanges.empty()); // the rest of the command did not run

    // The second round answers with Cancel. Rethrowing does not use up an exception_ptr, so the
    // same failure can be queued again.
    port.willFailNextDialog(GetParam().failure);
    port.willCancelNextError();
    // Index 1 is "zapisz". No source has been chosen, yet the failing dialog is reached: the
    // command asks for the target before it looks at the source.
    logic.choose(plu::MainWindowLogic::menu()[1]);
    EXPECT_TRUE(port.ended);
    port.expectAllAnswersUsed();
}

// An IoError is shown with its own what(), running out of memory has a fixed text, and other
// standard exceptions put their what() behind a Polish introduction. The system's wording for
// io_error differs between platforms, so it is asked for and not spelt out. A value that is no
// exception has no text to add.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureInACommand,
    ::testing::Values(
        EscapedFailure{"IoError", std::make_exception_ptr(IoError(ENOSPC, FileOperation::Write, "tabela.txt")),
                       IoError(ENOSPC, FileOperation::Write, "tabela.txt").what()},
        EscapedFailure{"OutOfMemory", std::make_exception_ptr(std::bad_alloc()),
                       "Za mało pamięci, by dokończyć polecenie."},
        EscapedFailure{
            "SystemError",
            std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::io_error), "random_device")),
            "Nieoczekiwany błąd programu: random_device: " + std::make_error_code(std::errc::io_error).message()},
        EscapedFailure{"NotAnException", std::make_exception_ptr(42), "Nieoczekiwany błąd programu."}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- a file given at start or dropped

struct StartCase {
    // `fileOrMessage` holds the file name when `kind` is File and the message otherwise; with
    // Nothing both sides are empty.
    std::string name;
    std::vector<std::string> arguments;
    window::OpenRequest::Kind kind;
    std::string fileOrMessage;
};

void PrintTo(const StartCase& start, std::ostream* out) { *out << start.name; }

class StartArguments : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartArguments, AreReadAsOneFileOrRefused)
{
    const window::OpenRequest request = window::startRequest(GetParam().arguments);
    EXPECT_EQ(request.kind, GetParam().kind);
    // Picks the one field that counts for this kind, so the row needs a single string for both
    // uses.
    EXPECT_EQ(request.kind == window::OpenRequest::Kind::File ? request.file : request.message,
              GetParam().fileOrMessage);
}

// In "a file and an option" there are two arguments, yet the answer names the option and not the
// number of files: options are looked at before the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartArguments,
    ::testing::Values(
        StartCase{"none", {}, window::OpenRequest::Kind::Nothing, ""},
        StartCase{"one file", {"/dom/źródło.000"}, window::OpenRequest::Kind::File, "/dom/źródło.000"},
        StartCase{"a relative name", {"PLU.000"}, window::OpenRequest::Kind::File, "PLU.000"},
        StartCase{"two files",
                  {"a.000", "b.000"},
                  window::OpenRequest::Kind::Refused,
                  "Program otwiera jeden plik naraz; podano ich: 2."},
        StartCase{"an option",
                  {"--otworz"},
                  window::OpenRequest::Kind::Refused,
                  "Nieznana opcja \"--otworz\". Program otwiera co najwyżej jeden plik, podany bez opcji."},
        StartCase{"a file and an option",
                  {"a.000", "-x"},
                  window::OpenRequest::Kind::Refused,
                  "Nieznana opcja \"-x\". Program otwiera co najwyżej jeden plik, podany bez opcji."}),
    [](const auto& info) {
        // The names in this table consist of letters and spaces, so replacing the spaces is enough
        // for a valid test name.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// With a file beside it, "--version" no longer counts as the request for the version.
TEST(StartArguments, VersionIsAskedAloneAndNamesTheProgram)
{
    EXPECT_TRUE(window::isVersionRequest({"--version"}));
    EXPECT_FALSE(window::isVersionRequest({"--version", "a.000"}));
    EXPECT_FALSE(window::isVersionRequest({}));
    EXPECT_TRUE(window::versionText("plu_converter").starts_with("plu_converter "));
    // Something must follow the program's name and the space; what it is stays open, so a new
    // version needs no change here.
    EXPECT_GT(window::versionText("plu_converter").size(), std::string("plu_converter ").size());
}

// A space within a path does not split it, since each list element is one whole path.
TEST(DroppedFiles, OneIsTakenSeveralAreRefused)
{
    EXPECT_EQ(window::dropRequest({"/a b.ctx"}).kind, window::OpenRequest::Kind::File);
    EXPECT_EQ(window::dropRequest({"/a b.ctx"}).file, "/a b.ctx");
    EXPECT_EQ(window::dropRequest({"-a.ctx"}).kind,
              window::OpenRequest::Kind::File); // a dropped name is no option
    EXPECT_EQ(window::dropRequest({"a", "b", "c"}).message, "Program otwiera jeden plik naraz; podano ich: 3.");
}

// Goes through open() as a start argument does, without any dialog, and then checks that the later
// commands treat the file like a chosen one.
TEST(PluOpenRequest, AFileBecomesTheSourceAsIfOtworzHadChosenIt)
{
    ScenarioFiles files(kPluFiles);
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    Player<plu::MainWindowLogic> player(logic, port, files);
    player.play({"zapisz cancel"}); // Label2 holds text, which the choice empties
    logic.open(window::startRequest({files.path("good")}));
    EXPECT_EQ(logic.SourceFileName, files.path("good"));
    EXPECT_EQ(port.label1, files.expand("Plik do konwersji: {good}"));
    EXPECT_EQ(port.label2, "");
    player.play({"zapisz out"});
    // The given source does not become the proposal for the target: the save dialog still offers
    // its first default, even after the cancelled "zapisz".
    EXPECT_EQ(port.dialogs.back().fileName, "PLU.000");
    EXPECT_EQ(port.label2, files.expand("Plik zapisano jako:    {out}"));
    // Cancelled because only the name the dialog offers is of interest.
    player.play({"otwórz cancel"});
    EXPECT_EQ(port.dialogs.back().fileName, files.path("good")); // the open dialog offers it next time
}

// A refusal is a message box and nothing else: no source, no label change, so the window is as
// fresh as one started without arguments.
TEST(PluOpenRequest, RefusedArgumentsAreToldAndTheWindowStartsAsWithout)
{
    ScriptedPort port;
    plu::MainWindowLogic logic(port);
    logic.open(window::startRequest({"a.000", "b.000"}));
    EXPECT_EQ(port.boxes, std::vector<std::string>{"Program otwiera jeden plik naraz; podano ich: 2."});
    EXPECT_EQ(logic.SourceFileName, "");
    EXPECT_TRUE(port.labelChanges.empty());
}

// The section file program needs no second command: open() alone yields the target and both
// labels. No dialog answer is queued, as none should be asked for.
TEST(CtxOpenRequest, AFileIsConvertedAtOnceAsByOtworz)
{
    ScenarioFiles files(kCtxFiles);
    ScriptedPort port;
    ctx::MainWindowLogic logic(port);
    logic.open(window::startRequest({files.path("src")}));
    EXPECT_EQ(logic.TargetFileName, files.path("srcK63"));
    EXPECT_EQ(port.label1, files.expand("Przetwarzanie pliku: {src}"));
    EXPECT_EQ(port.label2, files.expand("Plik zapisano jako:    {srcK63}"));
    EXPECT_EQ(readFile(files.path("srcK63")), convertedSection());
}

// Shows that open() guards its conversion in the same way as a menu command does: the failure ends
// in the error box and is not thrown at the caller.
TEST(CtxOpenRequest, AMissingFileBringsUpTheErrorBoxAndCancelEndsTheProgram)
{
    ScenarioFiles files(kCtxFiles);
    ScriptedPort port;
    ctx::MainWindowLogic logic(port);
    // Has to be set before open(), which shows the error box before it returns.
    port.willCancelNextError();
    logic.open(window::dropRequest({files.path("missing")}));
    EXPECT_EQ(port.boxes, files.expand(std::vector<std::string>{"{error:open:ENOENT:missing}"}));
    EXPECT_EQ(port.label1, files.expand("Przetwarzanie pliku: {missing}"));
    EXPECT_EQ(port.label2, "");
    EXPECT_TRUE(port.ended);
}

// ---------------------------------------------------------------- the news and the keyboard focus

// After a sequence the keyboard focus is on the label holding the news of
// the last command that had any, so that a screen reader says it; a command
// that tells nothing in the labels (a box only, a cancelled dialog) leaves
// the focus where it was. ScriptedPort fails a focus on an empty label.
struct FocusCase {
    // `focused` is std::nullopt when no step has set the focus.
    std::string what;
    std::vector<std::string> steps;
    std::optional<window::Label> focused;
};

void PrintTo(const FocusCase& focusCase, std::ostream* out) { *out << focusCase.what; }

// Shared by both programs; the caller gives the logic type and the cast that belongs to it.
template <typename Logic>
void expectFocusAfter(const FileCast& cast, const FocusCase& focusCase)
{
    ScenarioFiles files(cast);
    ScriptedPort port;
    Logic logic(port);
    Player<Logic> player(logic, port, files);
    player.play(focusCase.steps);
    port.expectAllAnswersUsed();
    // Turns the label into a word, so a failure reads "Label1" or "nowhere" and not the number
    // behind an enum.
    const auto name = [](std::optional<window::Label> label) -> std::string {
        if (!label)
            return "nowhere";
        return *label == window::Label::Label1 ? "Label1" : "Label2";
    };
    EXPECT_EQ(name(port.focused), name(focusCase.focused));
}

constexpr auto kLabel1 = window::Label::Label1;
constexpr auto kLabel2 = window::Label::Label2;

// A suite of its own, so the focus is checked apart from names, labels and files.
class PluNewsFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(PluNewsFocus, IsOnTheLabelWithTheLastNews)
{
    expectFocusAfter<plu::MainWindowLogic>(kPluFiles, GetParam());
}

// The focus follows the label that got text last. A successful "zapisz" ends on Label2, but a
// failed one leaves Label2 empty and the focus on Label1, which names the file being processed. In
// the last row "zapisz cancel" puts the focus on Label2, and "zapisz out", refused for want of a
// source, does not move it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PluNewsFocus,
    ::testing::Values(
        FocusCase{"nothing done", {}, std::nullopt}, FocusCase{"a source chosen", {"otwórz good"}, kLabel1},
        FocusCase{"no source chosen", {"otwórz cancel"}, kLabel1},
        FocusCase{"a source dropped", {"upuść good"}, kLabel1},
        FocusCase{"converted", {"otwórz good", "zapisz out"}, kLabel2},
        FocusCase{"converted out of sequence", {"otwórz bad", "zapisz out"}, kLabel2},
        FocusCase{"no target chosen", {"otwórz good", "zapisz cancel"}, kLabel2},
        FocusCase{"a source chosen after a conversion", {"otwórz good", "zapisz out", "otwórz good"}, kLabel1},
        FocusCase{"the conversion failed", {"otwórz missing", "zapisz out"}, kLabel1},
        FocusCase{"zapisz without a source tells it in a box only", {"zapisz out"}, std::nullopt},
        FocusCase{"a box only leaves the focus where it was", {"zapisz cancel", "zapisz out"}, kLabel2}),
    nameOf<FocusCase>);

// The same check for the section files, where one "otwórz" or one drop already leads to a
// conversion.
class CtxNewsFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(CtxNewsFocus, IsOnTheLabelWithTheLastNews)
{
    expectFocusAfter<ctx::MainWindowLogic>(kCtxFiles, GetParam());
}

// "the conversion failed" first converts "src", which puts the focus on Label2, so the row proves
// that the failure really moves it to Label1. The row cancelled after a conversion shows the
// opposite: the focus stays on Label2.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CtxNewsFocus,
    ::testing::Values(FocusCase{"nothing done", {}, std::nullopt}, FocusCase{"converted", {"otwórz src"}, kLabel2},
                      FocusCase{"a source dropped and converted", {"upuść src"}, kLabel2},
                      FocusCase{"cancelled at the first use", {"otwórz cancel"}, std::nullopt},
                      FocusCase{"cancelled after a conversion", {"otwórz src", "otwórz cancel"}, kLabel2},
                      FocusCase{"the conversion failed", {"otwórz src", "otwórz missing"}, kLabel1}),
    nameOf<FocusCase>);

// The ampersand goes in front of the letter to be marked, as Qt expects in menu texts.
TEST(MenuMnemonics, AreLettersOfTheCaptions)
{
    EXPECT_EQ(window::markedCaption("otwórz", 'o'), "&otwórz");
    EXPECT_EQ(window::markedCaption("zapisz", 'z'), "&zapisz");
    EXPECT_EQ(window::markedCaption("koniec", 'k'), "&koniec");
    // Every command of both menus must have its letter in its own caption, in the same case, or
    // there would be nothing to mark. A new command is covered here without changing the test.
    for (const auto& command : plu::MainWindowLogic::menu())
        EXPECT_NE(command.caption.find(command.mnemonic), std::string_view::npos) << command.caption;
    for (const auto& command : ctx::MainWindowLogic::menu())
        EXPECT_NE(command.caption.find(command.mnemonic), std::string_view::npos) << command.caption;
}

} // namespace
