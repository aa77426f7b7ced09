/*
 * Builds the help dialog from kHelpWindow and fills its text box once, in the constructor, so
 * later showings keep what was typed.
 */
#include "okno_pomocy.h"

#include "main_window.h"
#include "plu_window.h"

#include <QPlainTextEdit>
#include <QStringList>

TForm2* Form2 = nullptr;

QString helpText()
{
    QStringList lines;
    for (std::string_view line : plu::kHelpLines)
        lines << gui::fromUtf8(line);
    // The separator goes between lines only: fifteen lines get fourteen line feeds, with none
    // after the last.
    return lines.join(QLatin1Char('\n'));
}

TForm2::TForm2()
    : Memo1(new QPlainTextEdit(this))
{
    const plu::HelpWindowDesign& design = plu::kHelpWindow;
    setWindowTitle(gui::fromUtf8(design.caption));
    move(design.position.x, design.position.y);
    resize(design.clientWidth, design.clientHeight);

    // Editable on purpose: the user may jot notes into it for the session.
    Memo1->setGeometry(design.memoPosition.x, design.memoPosition.y, design.memoWidth, design.memoHeight);
    // With both scroll bars off, wrapping keeps long lines readable within the box.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(helpText());
    Memo1->setAccessibleName(gui::fromUtf8(design.memoName));
}
