// The "raport" command of both window programs against a scripted screen:
// when it can be chosen, the count its caption carries after a conversion,
// the report window's caption and text, and the report saved in both forms.
// The conversions run on real files in a scratch folder.
#include "converted_in_memory.h"
#include "ctx_window.h"
#include "files.h"
#include "memory_streams.h"
#include "plu_table.h"
#include "plu_window.h"
#include "report/external_sort.h"
#include "report/writers.h"
#include "report_text.h"
#include "scripted_port.h"
#include "section_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Two articles of one name and one numbered above 1980: a collision and a
// record left out, two findings to act on.
std::string lossyPluDatabase()
{
    return pluRecord(1, "MLEKO 2%") + pluRecord(2, "MLEKO 2%") + pluRecord(1985, "JOGURT");
}

// Two codes whose names, cut to 16 characters, become one: two names cut
// and a collision of names, three findings to act on.
const std::string kLossySection
    = "[Kody]\r\n"
      "0005900000000017,Czekolada mleczna 100g  ,03,000004.99,Ot,5900000000017,000000003,00,0,0,000000.00,"
      "0000000000000,000000000\r\n"
      "0005900000000024,Czekolada mleczna 200g  ,03,000008.49,Ot,5900000000024,000000004,00,0,0,000000.00,"
      "0000000000000,000000000\r\n";

// A section of `count` chocolates, each of its own number; their names,
// cut to 16 characters, all become one.
std::string chocolateCodes(std::size_t count)
{
    std::string section = "[Kody]\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string number = std::to_string(5900000000000 + i);
        std::string name = "Czekolada gorzka nr " + std::to_string(i);
        name.resize(24, ' ');
        section.append(16 - number.size(), '0').append(number).append(",").append(name);
        section.append(",03,000004.99,Ot,").append(number);
        section.append(",000000003,00,0,0,000000.00,0000000000000,000000000\r\n");
    }
    return section;
}

// What `regconv sprawdz` writes of the file at `path`, in either form: the
// conversion into nothing with the report, read from memory.
std::string checkReport(const std::string& path, bool pluDatabase, bool tabSeparated = false)
{
    StringSink out;
    const auto findings = tabSeparated ? report::tabSeparatedReport(out) : report::textReport(out);
    findings->beginFile(path);
    const std::string bytes = readFile(path);
    MemorySource source(bytes);
    StringSink target;
    if (pluDatabase)
        plu::convertPluTable(source, target, {}, findings.get());
    else
        ctx::convertSections(source, target, findings.get());
    findings->endFile();
    findings->finish();
    return out.text();
}

// The number on the report's "do poprawienia: N" line.
std::string toActLine(const std::string& report)
{
    const std::size_t at = report.find("do poprawienia: ");
    return at == std::string::npos ? "" : report.substr(at + 16, report.find('\n', at) - at - 16);
}

template <typename Logic>
void choose(Logic& logic, std::string_view caption)
{
    for (const auto& command : Logic::menu())
        if (command.caption == caption)
            return logic.choose(command);
    FAIL() << "no menu command \"" << caption << "\"";
}

void chooseInReport(window::ReportCommand& report, std::string_view caption)
{
    for (const auto& command : window::ReportCommand::menu())
        if (command.caption == caption)
            return report.choose(command);
    FAIL() << "no report window command \"" << caption << "\"";
}

struct PluWindow {
    ScratchFolder folder;
    ScriptedPort port;
    plu::MainWindowLogic logic{port};

    std::string source(const std::string& name, const std::string& bytes)
    {
        std::string path = folder.file(name);
        writeFile(path, bytes);
        return path;
    }
    void open(const std::string& path)
    {
        port.willChoose(path);
        choose(logic, "otwórz");
    }
    void convertInto(const std::string& name)
    {
        port.willChoose(folder.file(name));
        choose(logic, "zapisz");
    }
    std::string raport() const { return port.commands.at("raport"); }
};

struct CtxWindow {
    ScratchFolder folder;
    ScriptedPort port;
    ctx::MainWindowLogic logic{port};

    std::string convert(const std::string& name, const std::string& bytes)
    {
        std::string path = folder.file(name);
        writeFile(path, bytes);
        port.willChoose(path);
        choose(logic, "otwórz");
        return path;
    }
    std::string raport() const { return port.commands.at("raport"); }
};

// ------------------------------------------------------ the menu command

TEST(ReportCommand, IsLastInBothMenusWithAltR)
{
    const auto plu = plu::MainWindowLogic::menu();
    const auto ctx = ctx::MainWindowLogic::menu();
    EXPECT_EQ(plu.back().caption, "raport");
    EXPECT_EQ(ctx.back().caption, "raport");
    EXPECT_EQ(plu.back().mnemonic, 'r');
    EXPECT_EQ(ctx.back().mnemonic, 'r');
    EXPECT_EQ(plu.size(), 5u);
    EXPECT_EQ(ctx.size(), 3u);
}

TEST(ReportCommand, PluIsGreyedUntilASourceIsChosenAndAgainWhenTheChoiceIsCancelled)
{
    PluWindow window;
    EXPECT_EQ(window.raport(), "[raport]");
    window.open(window.source("PLU.000", lossyPluDatabase()));
    EXPECT_EQ(window.raport(), "raport");
    window.port.willCancel();
    choose(window.logic, "otwórz");
    EXPECT_EQ(window.raport(), "[raport]");
    window.port.expectAllAnswersUsed();
}

TEST(ReportCommand, PluCountsAfterAConversionAndANewSourceClearsTheCount)
{
    PluWindow window;
    window.open(window.source("PLU.000", lossyPluDatabase()));
    window.convertInto("PLU-R7.txt");
    EXPECT_EQ(window.raport(), "raport (2)");
    // The same count again for a second target of the same source.
    window.convertInto("PLU-R7 kopia.txt");
    EXPECT_EQ(window.raport(), "raport (2)");
    window.open(window.source("czysty.000", pluRecord(1, "CHLEB") + pluRecord(2, "MASŁO")));
    EXPECT_EQ(window.raport(), "raport");
    window.convertInto("czysty.txt");
    EXPECT_EQ(window.raport(), "raport (0)");
    EXPECT_TRUE(window.port.reportText.empty()); // no window came up by itself
    window.port.expectAllAnswersUsed();
}

// The records behind a break in the numbering are read, writing nothing
// more, so that the count holds them as the report does.
TEST(ReportCommand, PluCountHoldsTheRecordsLeftOutBehindABreak)
{
    PluWindow window;
    const std::string broken = pluRecord(1, "A") + pluRecord(5, "B") + pluRecord(6, "C") + pluRecord(7, "D");
    const std::string path = window.source("PLU.000", broken);
    window.open(path);
    window.convertInto("PLU-R7.txt");
    EXPECT_EQ(window.port.boxes, (std::vector<std::string>{std::string(plu::kSequenceMessage)}));
    EXPECT_EQ(readFile(window.folder.file("PLU-R7.txt")).find("\n3\t"), std::string::npos);
    EXPECT_EQ(window.raport(), "raport (" + toActLine(checkReport(path, true)) + ")");
    EXPECT_EQ(window.raport(), "raport (2)");
}

TEST(ReportCommand, CtxIsGreyedUntilAConversionAndCountsIt)
{
    CtxWindow window;
    EXPECT_EQ(window.raport(), "[raport]");
    window.convert("sklep.ctx", kLossySection);
    EXPECT_EQ(window.raport(), "raport (3)");
    window.convert("grupy.ctx", "[Grupy]\r\n01,Napoje\r\n");
    EXPECT_EQ(window.raport(), "raport (" + toActLine(checkReport(window.folder.file("grupy.ctx"), false)) + ")");
    window.port.expectAllAnswersUsed();
}

// A failure on the target is the conversion's own, however the count fares:
// the conversion is not run again, so the sequence message comes once, then
// the error box, and the old table stays.
TEST(ReportCommand, AFailedTargetIsToldOnce)
{
    PluWindow window;
    window.open(window.source("PLU.000", pluRecord(1, "A") + pluRecord(5, "B")));
    const std::string target = window.folder.file("PLU-R7.txt");
    writeFile(target, "poprzednia tabela");
    file_faults::setHook([&](file_faults::Call call, const std::string& file) {
        return call == file_faults::Call::Write && file == target ? ENOSPC : 0;
    });
    window.convertInto("PLU-R7.txt");
    file_faults::setHook(nullptr);
    ASSERT_EQ(window.port.boxes.size(), 2U);
    EXPECT_EQ(window.port.boxes[0], plu::kSequenceMessage);
    EXPECT_TRUE(window.port.boxes[1].starts_with("błąd: ")) << window.port.boxes[1];
    EXPECT_EQ(readFile(target), "poprzednia tabela");
    EXPECT_EQ(window.raport(), "raport");
}

// A conversion that fails counts nothing: the caption carries no number,
// and the report can still be asked for, to read the file as it is.
TEST(ReportCommand, AFailedConversionLeavesNoCount)
{
    PluWindow plu;
    plu.open(plu.source("PLU.000", lossyPluDatabase()));
    plu.convertInto("PLU-R7.txt");
    removeFile(plu.folder.file("PLU.000"));
    plu.convertInto("PLU-R7.txt");
    EXPECT_EQ(plu.raport(), "raport");

    CtxWindow ctx;
    ctx.convert("sklep.ctx", kLossySection);
    ctx.port.willChoose(ctx.folder.file("nie ma.ctx"));
    choose(ctx.logic, "otwórz");
    EXPECT_EQ(ctx.raport(), "raport");
    EXPECT_EQ(ctx.port.boxes.size(), 1u);
}

// A fault on the count's scratch file, the only file a conversion touches
// beside its source and target.
struct ScratchFault {
    std::string name;
    file_faults::Call call;
    int error;
};

void PrintTo(const ScratchFault& fault, std::ostream* out) { *out << fault.name; }

class CountWithoutScratchSpace : public ::testing::TestWithParam<ScratchFault> {
protected:
    void TearDown() override { file_faults::setHook(nullptr); }
};

// One code more than the collision checks sort in memory: counting it takes
// a scratch file. Where that cannot be had, the caption loses its number
// and nothing else: no box, and the target as a conversion without a count
// writes it.
TEST_P(CountWithoutScratchSpace, LeavesTheConversionWhole)
{
    const ScratchFault& fault = GetParam();
    const std::string section = chocolateCodes(report::ExternalSort::kHeldAtMost + 1);
    int scratchCalls = 0;
    file_faults::setHook([&](file_faults::Call call, const std::string& file) {
        // The scratch file's name starts "regconv-", after a slash here and
        // a backslash on Windows.
        const std::size_t folderEnd = file.find_last_of("/\\");
        if (file.compare(folderEnd == std::string::npos ? 0 : folderEnd + 1, 8, "regconv-") != 0)
            return 0;
        ++scratchCalls;
        return call == fault.call ? fault.error : 0;
    });
    CtxWindow window;
    const std::string path = window.convert("duży.ctx", section);
    file_faults::setHook(nullptr);
    EXPECT_GT(scratchCalls, 0);
    EXPECT_EQ(window.port.boxes, std::vector<std::string>{});
    EXPECT_EQ(window.raport(), "raport");
    const std::string target = ctx::targetNameFor(path);
    EXPECT_EQ(window.port.label2, "Plik zapisano jako:    " + target);
    EXPECT_TRUE(readFile(target) == sectionTargetOf(section)) << "the target differs from the conversion's own";
    EXPECT_EQ(window.folder.entries().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Faults, CountWithoutScratchSpace,
                         ::testing::Values(ScratchFault{"folder_missing", file_faults::Call::Create, ENOENT},
                                           ScratchFault{"disk_full", file_faults::Call::Write, ENOSPC},
                                           ScratchFault{"read_back_failing", file_faults::Call::Read, EIO}),
                         [](const auto& info) { return info.param.name; });

// ------------------------------------------------------ the report window

TEST(ReportWindow, ShowsTheCheckReportUnderTheFileName)
{
    PluWindow plu;
    const std::string pluPath = plu.source("baza ąę.000", lossyPluDatabase());
    plu.open(pluPath);
    choose(plu.logic, "raport");
    EXPECT_TRUE(plu.port.reportOpen);
    EXPECT_EQ(plu.port.reportCaption, "Raport: baza ąę.000");
    EXPECT_EQ(plu.port.reportText, checkReport(pluPath, true));
    // The path as the system writes it, folder separators and letters alike.
    EXPECT_TRUE(plu.port.reportText.starts_with("Plik: " + pluPath + "\n")) << plu.port.reportText;
    EXPECT_NE(plu.port.reportText.find("kolizja nazw artykułów"), std::string::npos);

    CtxWindow ctx;
    const std::string ctxPath = ctx.convert("żółty sklep.ctx", kLossySection);
    choose(ctx.logic, "raport");
    EXPECT_EQ(ctx.port.reportCaption, "Raport: żółty sklep.ctx");
    EXPECT_EQ(ctx.port.reportText, checkReport(ctxPath, false));
    EXPECT_NE(ctx.port.reportText.find("\"Czekolada mleczn\""), std::string::npos);
}

// The report reads the source as it is now, not as it was converted; a
// second "raport" brings the window up again with the new text.
TEST(ReportWindow, ReadsTheSourceAfreshEachTime)
{
    CtxWindow window;
    const std::string path = window.convert("sklep.ctx", kLossySection);
    choose(window.logic, "raport");
    writeFile(path, "[Grupy]\r\n01,Napoje\r\n");
    choose(window.logic, "raport");
    EXPECT_EQ(window.port.reportsShown, 2);
    EXPECT_EQ(window.port.reportText, checkReport(path, false));
    EXPECT_EQ(window.port.reportText.find("Czekolada"), std::string::npos);
    EXPECT_EQ(window.raport(), "raport (3)"); // the count is the conversion's

    removeFile(path);
    choose(window.logic, "raport");
    ASSERT_EQ(window.port.boxes.size(), 1u);
    EXPECT_NE(window.port.boxes[0].find("sklep.ctx"), std::string::npos) << window.port.boxes[0];
    EXPECT_EQ(window.port.reportsShown, 2);
}

TEST(ReportWindow, ZamknijClosesIt)
{
    CtxWindow window;
    window.convert("sklep.ctx", kLossySection);
    choose(window.logic, "raport");
    chooseInReport(window.logic.report, "zamknij");
    EXPECT_FALSE(window.port.reportOpen);
}

TEST(ReportWindow, MenuIsZapiszThenZamknij)
{
    std::vector<std::string> captions;
    std::string mnemonics;
    for (const auto& command : window::ReportCommand::menu()) {
        captions.emplace_back(command.caption);
        mnemonics += command.mnemonic;
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"zapisz", "zamknij"}));
    EXPECT_EQ(mnemonics, "zm");
}

// ------------------------------------------------------ saving the report

TEST(ReportSave, OffersTheSourceNameWithRaportAndBothForms)
{
    PluWindow window;
    window.open(window.source("PLU.000", lossyPluDatabase()));
    choose(window.logic, "raport");
    window.port.willCancel();
    chooseInReport(window.logic.report, "zapisz");
    ASSERT_EQ(window.port.dialogs.size(), 2u);
    const window::FileDialog& save = window.port.dialogs[1];
    EXPECT_EQ(save.kind, window::FileDialog::Kind::Save);
    EXPECT_EQ(save.fileName, window.folder.file("PLU_raport.txt"));
    EXPECT_EQ(save.filter, "raport (*.txt)|*.txt|raport dla arkusza (*.tsv)|*.tsv");
    EXPECT_EQ(save.defaultExtension, "txt");
    EXPECT_TRUE(save.confirmOverwrite);
    EXPECT_TRUE(window.port.boxes.empty()); // a cancelled save says nothing
    window.port.expectAllAnswersUsed();
}

// The extension the name loses is the file's own, never a folder's.
TEST(ReportSave, OfferedNameLosesOnlyTheFilesOwnExtension)
{
    CtxWindow window;
    std::filesystem::create_directory(window.folder.path() / "kasa.2024");
    for (const auto& [source, offered] :
         {std::pair{"kasa.2024/sklep", "kasa.2024/sklep_raport.txt"},
          std::pair{"kasa.2024/.ctx", "kasa.2024/.ctx_raport.txt"},
          std::pair{"kasa.2024/sklep.k61.ctx", "kasa.2024/sklep.k61_raport.txt"}}) {
        window.convert(source, kLossySection);
        choose(window.logic, "raport");
        window.port.willCancel();
        chooseInReport(window.logic.report, "zapisz");
        EXPECT_EQ(window.port.dialogs.back().fileName, window.folder.file(offered));
    }
    window.port.expectAllAnswersUsed();
}

struct SavedForm {
    std::string name;
    bool tabSeparated;
};

class ReportSaved : public ::testing::TestWithParam<SavedForm> {};

// The form follows the name: ".tsv" in any case is the tab-separated one.
TEST_P(ReportSaved, IsTheWholeCheckReportInTheFormItsNameSays)
{
    CtxWindow window;
    const std::string path = window.convert("sklep.ctx", kLossySection);
    choose(window.logic, "raport");
    window.port.willChoose(window.folder.file(GetParam().name));
    chooseInReport(window.logic.report, "zapisz");
    EXPECT_EQ(readFile(window.folder.file(GetParam().name)), checkReport(path, false, GetParam().tabSeparated));
    EXPECT_TRUE(window.port.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, ReportSaved,
                         ::testing::Values(SavedForm{"raport.txt", false}, SavedForm{"raport.tsv", true},
                                           SavedForm{"RAPORT.TSV", true}, SavedForm{"raport", false},
                                           SavedForm{"raport.tsv.txt", false}));

TEST(ReportSave, FailsInTheErrorBoxAndLeavesNothingBehind)
{
    CtxWindow window;
    const std::string path = window.convert("sklep.ctx", kLossySection);
    choose(window.logic, "raport");

    // A folder that does not exist.
    const std::string nowhere = window.folder.file("nie ma/raport.txt");
    window.port.willChoose(nowhere);
    chooseInReport(window.logic.report, "zapisz");
    ASSERT_EQ(window.port.boxes.size(), 1u);
    EXPECT_NE(window.port.boxes[0].find("raport.txt"), std::string::npos) << window.port.boxes[0];

    // The source itself: refused, and the source kept.
    window.port.willChoose(path);
    chooseInReport(window.logic.report, "zapisz");
    EXPECT_EQ(window.port.boxes.size(), 2u);
    EXPECT_EQ(readFile(path), kLossySection);

    // A source gone since: the old report file stays as it was.
    const std::string saved = window.folder.file("raport.txt");
    writeFile(saved, "poprzedni raport");
    removeFile(path);
    window.port.willChoose(saved);
    chooseInReport(window.logic.report, "zapisz");
    EXPECT_EQ(window.port.boxes.size(), 3u);
    EXPECT_EQ(readFile(saved), "poprzedni raport");
    EXPECT_EQ(window.folder.entries(), (std::vector<std::string>{"raport.txt", "sklep_K63.ctx"}));
    EXPECT_FALSE(window.port.ended); // OK in the error box: the window goes on
}

// ------------------------------------------------------ a long report

struct Head {
    std::string name;
    std::vector<std::string> writes; // the report, as its writer hands it on
    std::size_t lines;
    std::size_t bytes;
    std::string shown;
};

void PrintTo(const Head& head, std::ostream* out) { *out << head.name; }

class ReportHeadShown : public ::testing::TestWithParam<Head> {};

TEST_P(ReportHeadShown, KeepsWholeLinesAndSaysHowManyWereLeftOut)
{
    window::ReportHead head(GetParam().lines, GetParam().bytes);
    for (const std::string& piece : GetParam().writes)
        head.write(piece.data(), piece.size());
    EXPECT_EQ(head.text(), GetParam().shown);
}

const std::string kLeftOut = "\n(dalszych wierszy raportu nie pokazano: ";
const std::string kWhere = "; cały raport zapisuje polecenie \"zapisz\")\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportHeadShown,
    ::testing::Values(
        Head{"all_fits", {"a\nb\n"}, 2, 100, "a\nb\n"},
        Head{"lines_beyond_the_count", {"a\nb\nc\nd\n"}, 2, 100, "a\nb\n" + kLeftOut + "2" + kWhere},
        Head{"lines_beyond_the_bytes", {"aaaa\nbbbb\ncc\n"}, 10, 7, "aaaa\n" + kLeftOut + "2" + kWhere},
        Head{"a_line_written_in_pieces",
             {"aa", "a\nb", "b", "b\nc", "c\n"},
             2,
             100,
             "aaa\nbbb\n" + kLeftOut + "1" + kWhere},
        Head{"a_line_longer_than_all", {"x", std::string(50, 'y'), "\nz\n"}, 10, 20, kLeftOut + "2" + kWhere},
        Head{"a_last_line_without_line_feed", {"a\nb"}, 10, 100, "a\nb\n"}),
    [](const auto& info) { return info.param.name; });

// A report far longer than the window holds: its head is the report's
// own beginning, the counts first, then the collisions.
TEST(ReportHeadShown, OfALongReportIsItsBeginning)
{
    CtxWindow window;
    const std::string path = window.convert("duży.ctx", chocolateCodes(3000));
    choose(window.logic, "raport");
    const std::string whole = checkReport(path, false);
    const std::string& shown = window.port.reportText;
    const std::size_t shownLines = window::ReportHead::kShownLines;
    ASSERT_GT(std::count(whole.begin(), whole.end(), '\n'), static_cast<std::ptrdiff_t>(shownLines));
    std::size_t cut = 0;
    for (std::size_t line = 0; line < shownLines; ++line)
        cut = whole.find('\n', cut) + 1;
    EXPECT_EQ(shown.substr(0, cut), whole.substr(0, cut));
    const auto leftOut = std::count(whole.begin() + static_cast<std::ptrdiff_t>(cut), whole.end(), '\n');
    EXPECT_EQ(shown.substr(cut), kLeftOut + std::to_string(leftOut) + kWhere);
    EXPECT_NE(shown.find("kolizja nazw kodów"), std::string::npos);
}

} // namespace
