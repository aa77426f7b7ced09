// regconv as a user runs it: real files, exit status, what it prints.
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome regconv(const std::vector<std::string>& arguments, const ScratchFolder& folder)
{
    const std::string outPath = (folder.path() / ".stdout").string();
    const std::string errPath = (folder.path() / ".stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> words{REGCONV_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    Outcome outcome;
    if (posix_spawn(&pid, REGCONV_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return outcome;
}

const std::string kHeader
    = "Record_ID\tplu_price\tplu_name\tplu_barcode\tplu_taxrate\tplu_dpt\tplu_unit\tplu_link\tplu_otherprice\t\r\n";
const std::string kEmptyLine1 = "1\t0.00\t\t0000000000000\t0\t1\t1\t0\t0\t\r\n";

class RegconvPlu : public testing::Test {
protected:
    ScratchFolder folder;
    std::string source = folder.file("PLU.000");
    std::string target = folder.file("tabela R7.txt");
};

TEST_F(RegconvPlu, ConvertsAndPrintsTheSummary)
{
    writeFile(source, pluRecord(1) + pluRecord(1981) + pluRecord(2));
    const Outcome run = regconv({"plu", source, target}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Zapisano artykułów: 2, pominięto rekordów: 1\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(target).substr(0, kHeader.size() + kEmptyLine1.size()), kHeader + kEmptyLine1);
}

TEST_F(RegconvPlu, OutOfSequenceWritesUpToTheRecordAndExitsWith3)
{
    writeFile(source, pluRecord(1) + pluRecord(3) + pluRecord(4));
    const Outcome run = regconv({"plu", source, target}, folder);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "Plik nie wydaje się być prawidłowym plikiem kasy ORVA-R4...\n");
    EXPECT_EQ(readFile(target), kHeader + kEmptyLine1 + "3\t0.00\t\t0000000000000\t0\t1\t1\t0\t0\t\r\n");
}

TEST_F(RegconvPlu, PolishLettersAndLongPathsAreUsedWhole)
{
    const std::string deep = folder.file(std::string(150, 'k') + "ółćżź");
    std::filesystem::create_directory(deep);
    const std::string from = deep + "/źródło ąę.000";
    const std::string to = deep + "/cel żółw.txt";
    writeFile(from, pluRecord(1));
    const Outcome run = regconv({"plu", from, to}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(to), kHeader + kEmptyLine1);
}

TEST_F(RegconvPlu, FileErrorExitsWith1NamingTheFile)
{
    writeFile(target, "keep me");
    const Outcome run = regconv({"plu", folder.file("brak.000"), target}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(folder.file("brak.000")), std::string::npos);
    EXPECT_NE(run.err.find("nie znaleziono pliku"), std::string::npos);
    EXPECT_EQ(readFile(target), "keep me");
}

TEST_F(RegconvPlu, TargetNamingTheSourceIsRefused)
{
    writeFile(source, pluRecord(1));
    const Outcome run = regconv({"plu", source, source}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("odmowa dostępu"), std::string::npos);
    EXPECT_EQ(readFile(source), pluRecord(1));
}

TEST(RegconvUsage, WrongUsageExitsWith2AndShowsUsage)
{
    ScratchFolder folder;
    const std::vector<std::vector<std::string>> wrong{
        {}, {"plu"}, {"plu", "a"}, {"plu", "a", "b", "c"}, {"plu", "", "b"}, {"nieznane"}};
    for (const auto& arguments : wrong) {
        const Outcome run = regconv(arguments, folder);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Użycie:"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST(RegconvUsage, HelpExplainsTheCommandsOnStandardOutput)
{
    ScratchFolder folder;
    const Outcome run = regconv({"--help"}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("regconv plu ŹRÓDŁO CEL"), std::string::npos);
}

const std::string kGroupHeader = "[Grupy] Numer=1,2;Nazwa=4,16;VAT=21,1;Cena=23,9;RodzajSprz=33,2;Limit=36,1;"
                                 "LDW=38,13;LDI=52,9;LOW=62,13;LOI=76,9;\r\n";
const std::string kDepositHeader = "[Kaucje] Numer=1,2;Cena=4,9;LDWw=14,13;LDIw=28,9;LDWz=38,13;LDIz=52,9;\r\n";

class RegconvCtx : public testing::Test {
protected:
    ScratchFolder folder;
    std::string source = folder.file("sklep.ctx");
    std::string target = folder.file("sklep_K63.ctx");
};

TEST_F(RegconvCtx, WritesNextToTheSourceAndPrintsWhereAndHowMany)
{
    writeFile(source, "[Grupy]\r\n01,Kawa\r\n[Kaucje]\r\n01,\r\n02,\r\n");
    const Outcome run = regconv({"ctx", source}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Plik zapisano jako:    " + target + "\nZapisano grup: 1, kodów: 0, kaucji: 2\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(target), kGroupHeader + "01,Kawa,,\r\n" + kDepositHeader + "01,\r\n02,\r\n");
}

TEST_F(RegconvCtx, PolishNamesLoseFourLettersNotFourBytes)
{
    writeFile(folder.file("cennik żółć"), "[Kaucje]\r\n");
    const Outcome run = regconv({"ctx", folder.file("cennik żółć")}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(folder.file("cennik _K63.ctx")), kDepositHeader);
}

TEST_F(RegconvCtx, MissingSourceExitsWith1NamingTheFileAndWritesNothing)
{
    const Outcome run = regconv({"ctx", folder.file("brak.ctx")}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(folder.file("brak.ctx")), std::string::npos);
    EXPECT_NE(run.err.find("nie znaleziono pliku"), std::string::npos);
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(RegconvCtx, DerivedTargetThatIsTheSourceIsRefused)
{
    writeFile(source, "[Kaucje]\r\n01,\r\n");
    std::filesystem::create_symlink("sklep.ctx", target);
    const Outcome run = regconv({"ctx", source}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("odmowa dostępu"), std::string::npos);
    EXPECT_EQ(readFile(source), "[Kaucje]\r\n01,\r\n");
}

TEST_F(RegconvCtx, WrongUsageExitsWith2AndShowsUsage)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"ctx"}, {"ctx", ""}, {"ctx", source, "cel.ctx"}}) {
        const Outcome run = regconv(arguments, folder);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("regconv ctx ŹRÓDŁO"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
