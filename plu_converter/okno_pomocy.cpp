/*
 * Holds the help window and its fixed Polish text. The constructor fills a text box from
 * helpText() once, and main() publishes the window through Form2 for the main window's "pomoc"
 * command to run.
 */
#include "okno_pomocy.h"

#include <QPlainTextEdit>
#include <QStringList>

// Does not own the window: it points at a local of main(), so it must not be used once main()
// returns.
TForm2* Form2 = nullptr;

// The number ranges below are plain words, so a change to the conversion's limits has to be
// repeated here by hand.
QString helpText()
{
    // Spaces at the line starts and the three at the end of the last line belong to the text.
    const QStringList lines{
        QStringLiteral("     Konwerter umożliwia wczytanie do kasy ORVA-R7 bazy danych kasy ORVA-R4 (Tellar ver.5.09)"),
        QStringLiteral("      "),
        QStringLiteral("      W celu konwersji bazy PLU należy:"),
        QStringLiteral("      - utworzyć w programie Tellar ver.5.09 nowy projekt dla kasy ORVA-R7;"),
        QStringLiteral("      - jeżeli kasa ORVA-R7 ma inne ustawienia, które mają pozostać zachowane, odczytać zaprogramowanie kasy;"),
        QStringLiteral("      - zamknąc program Tellar;"),
        QStringLiteral("      - uruchomić konwerter;"),
        QStringLiteral("      - poleceniem \"otwórz\" wybrać plik bazy danych PLU kasy ORVA-R4, który ma zostać skonwertowany;"),
        QStringLiteral("      - poleceniem \"zapisz\" wybrać docelowy plik bazy danych PLU kasy ORVA-R7;"),
        QStringLiteral("      - zamknąć program konwertera."),
        QStringLiteral("      "),
        QStringLiteral("      Ze względu na różne możliwości techniczne kas ORVA-R4 i ORVA-R7:"),
        QStringLiteral("      - kody o numerach 1981..2000 są pomijane;"),
        QStringLiteral("      - przypisane opakowania zwrotne o numerach 31..50 są pomijane;"),
        QStringLiteral("      - wszelkie ustawienia nie mające odpowiednika w kasie ORVA-R7 są ignorowane.   "),
    };
    // Breaks go between lines only, 14 for the 15 lines, so the text ends in its three spaces.
    return lines.join(QLatin1Char('\n'));
}

TForm2::TForm2()
    : Memo1(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Pomoc"));
    move(351, 282);
    resize(710, 269);

    // Editable on purpose: the user may jot notes into it for the session.
    Memo1->setGeometry(12, 10, 688, 247);
    // With both scroll bars hidden, wrapping is what keeps the ends of long lines visible.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(helpText());
}
