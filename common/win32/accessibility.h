// What a screen reader reads of a control beyond what the control itself
// reports: its name and description, set through the system's dynamic
// annotation (oleacc), and the announcement of a change. Where the system
// offers no annotation service, the controls stay as they are.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32 {

void setAccessibleName(HWND control, std::string_view name);
// The control's name is its text again.
void clearAccessibleName(HWND control);
void setAccessibleDescription(HWND control, std::string_view description);
// A change of the control's text is read out once the reader is done with
// what it is saying.
void makePoliteLiveRegion(HWND control);
// Tells screen readers that the control's name has changed and, for a live
// region, that it is to be read out.
void announceChange(HWND control);
// Drops every annotation of the control, before it is destroyed.
void clearAnnotations(HWND control);

} // namespace win32
