/*
 * Builds the two casts of scenario files: each role is tied to a file name and to the content the
 * file starts with. A role with std::nullopt has no content: it is a target still to be written or
 * a source that is absent on purpose. PLU contents come from pluRecords(), while every Dorin-K61
 * source shares kSection.
 */
#include "window_casts.h"

#include "test_files.h"

#include <initializer_list>

namespace {

// Records carrying only their numbers: enough for the windows; the
// conversion itself is tested on its own.
std::string pluRecords(std::initializer_list<unsigned> numbers)
{
    std::string bytes;
    for (unsigned number : numbers)
        bytes += pluRecord(number);
    return bytes;
}

} // namespace

// "good" numbers its records 1, 2, whereas "bad" starts at 2, which is already the break in the
// numbering.
const FileCast kPluFiles{
    {"good", {"źródło ąę.000", pluRecords({1, 2})}},
    {"bad", {"zły.000", pluRecords({2, 3})}},
    {"long",
     {"baza PLU kasy ORVA-R4 ze sklepu przy ulicy Źródlanej w Łodzi, kopia zapasowa z grudnia, żółć "
      "gęślą jaźń.000",
      pluRecords({1})}},
    {"missing", {"nie ma takiego pliku.000", std::nullopt}},
    {"out", {"wynik.txt", std::nullopt}},
    {"out2", {"wynik 2.txt", std::nullopt}},
    {"outlong",
     {"tabela PLU dla kasy ORVA-R7 przygotowana w grudniu dla sklepu przy ulicy Źródlanej w Łodzi, "
      "zażółć gęślą jaźń.txt",
      std::nullopt}},
};

// Must stay above kCtxFiles, which copies it while being initialised; within one source file such
// objects are initialised from top to bottom.
const std::string kSection = "[Grupy]\r\n01Napoje\r\n";

const FileCast kCtxFiles{
    {"src", {"baza ąę.ctx", kSection}},
    {"srcK63", {"baza ąę_K63.ctx", std::nullopt}},
    {"old", {"stara.ctx", kSection}},
    {"oldK63", {"stara_K63.ctx", std::string("poprzednia wersja")}},
    {"long",
     {"plik sekcji kasy Dorin-K61 ze sklepu przy ulicy Źródlanej w Łodzi, kopia zapasowa z grudnia, "
      "żółć gęślą jaźń.ctx",
      kSection}},
    {"longK63",
     {"plik sekcji kasy Dorin-K61 ze sklepu przy ulicy Źródlanej w Łodzi, kopia zapasowa z grudnia, "
      "żółć gęślą jaźń_K63.ctx",
      std::nullopt}},
    {"missing", {"nie ma.ctx", std::nullopt}},
    {"missingK63", {"nie ma_K63.ctx", std::nullopt}},
    // A name of fewer than four characters loses them all, not its folder.
    {"short", {"źle", kSection}},
    {"shortK63", {"_K63.ctx", std::nullopt}},
};
