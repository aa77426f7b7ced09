// A bare Alt tap and a screen reader on Linux.
#pragma once

namespace gui {

// Qt's bridge to a screen reader (AT-SPI) holds each key the window system
// delivers until the reader has seen it and then, unless the reader kept
// it, sends the window a copy of it, one that is not spontaneous. A bare
// Alt tap has done its work by then through the window system's own events
// (the menu bar is in its keyboard mode), and the copy of the tap did it a
// second time: the menu bar left its keyboard mode, and Return found no
// command. Orca keeps no Alt key, so each tap came twice whenever Orca took
// longer to answer than the user took to let go of Alt. From this call on,
// copies of Alt (and of Meta, which the menu bar takes the same way) sent to
// a window are dropped; every other key's copy is the key and goes through.
// Once per application; more calls change nothing.
void dropCopiesOfAltTaps();

} // namespace gui
