// What regconv --help prints: every command, the options and the exit
// statuses, in the words a user of the cash registers reads.
#pragma once

#include <string_view>

namespace regconv {

// Holds the help text as one raw string, which dispatch() prints unchanged for --help and -h.
// Quotes, line breaks and the backslash in \xNN therefore stand as typed, and a closing
// parenthesis directly followed by a quotation mark would end the text early. It opens without a
// blank line and brings its own final line feed, as dispatch() adds none. Nothing ties the wording
// to the code, so a change to a command, an option, a code page name or an exit status has to be
// repeated here; the closing order 2, 1, 3, 4, 0 is the ranking in worse().
inline constexpr std::string_view kUsage = R"(Użycie:
  regconv plu ŹRÓDŁO CEL
      Przenosi bazę PLU kasy ORVA-R4 (plik rekordów 34-bajtowych, zwykle
      PLU.000) do tabeli PLU kasy ORVA-R7 zapisanej w pliku CEL.
      Artykuły o numerach powyżej 1980 są pomijane. Istniejący plik CEL
      jest zastępowany dopiero po zapisaniu całej tabeli. "-" jako ŹRÓDŁO
      czyta standardowe wejście, "-" jako CEL pisze tabelę na standardowe
      wyjście (podsumowanie trafia wtedy na standardowe wyjście błędów).
  regconv ctx ŹRÓDŁO...
      Przenosi pliki sekcji kasy Dorin-K61 (.ctx), po kolei, do plików
      sekcji kasy Dorin-K63. Każdy plik docelowy powstaje obok swojego
      źródła, pod jego nazwą bez czterech ostatnich znaków, z dopiskiem
      "_K63.ctx" (sklep.ctx -> sklep_K63.ctx). Istniejący plik o tej
      nazwie jest zastępowany dopiero po zapisaniu całości. Plik, którego
      nie da się przenieść, nie zatrzymuje pozostałych.
  regconv sprawdz plu ŹRÓDŁO...
  regconv sprawdz ctx ŹRÓDŁO...
      Sprawdza, czego konwersja nie przeniesie jeden do jednego, i pisze
      raport na standardowe wyjście. Nie zapisuje żadnego pliku.
  regconv --help
      Wyświetla ten opis.
  regconv --version
      Wyświetla nazwę i wersję programu.

Opcje stoją przed poleceniem plu, ctx lub sprawdz, na przykład
regconv --raport=raport.txt ctx sklep.ctx:
  --raport=PLIK
      Zapisuje w PLIKU raport konwersji: co pominięto, obcięto, zmieniono
      lub co stało się niejednoznaczne, z miejscem w pliku źródłowym.
      Plik raportu powstaje jak plik docelowy, w całości albo wcale;
      "-" pisze raport na standardowe wyjście. Przy kilku plikach ctx
      jeden raport obejmuje wszystkie.
  --kodowanie=NAZWA
      Strona kodowa, w której raport pokazuje nazwy: cp1250, cp852,
      mazovia, iso-8859-2 lub bajty (bez dekodowania, jako \xNN). Bez
      tej opcji rozpoznawana dla każdego pliku po jego nazwach.
  --tsv
      Raport w postaci kolumn rozdzielonych tabulatorem (do arkusza).

Plik o nazwie "-" podaje się jako ./-.

Kod wyjścia: 0 - konwersja zakończona (sprawdz: nic nie zostanie
utracone), 1 - błąd pliku, 2 - złe wywołanie, 3 - numeracja rekordów w
pliku ORVA-R4 jest przerwana (tabela zawiera wiersze do rekordu, na którym
przerwano), 4 - sprawdz: coś trzeba poprawić (także przerwaną numerację).
Przy kilku plikach liczy się najgorszy wynik: 2 przed 1 przed 3 przed 4
przed 0.
)";

} // namespace regconv
