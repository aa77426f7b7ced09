// Start-up of the PLU converter on Windows: "--version" is answered before
// any window exists; otherwise the main window, then the hidden help window,
// a file given at start, and the message loop until the main window closes.
#include "Unit1.h"
#include "start.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int nShowCmd)
{
    if (const auto exitCode = win32::answerVersionRequest("plu_converter"))
        return *exitCode;
    plu::TForm1 Form1;
    Form1.show(nShowCmd);
    // A file given at start ("Open with", a file dropped on the program's
    // icon) is taken once the window is up, so its boxes have a window to
    // belong to.
    Form1.logic.open(window::startRequest(win32::commandLineArguments()));
    return win32::runMessageLoop();
}
