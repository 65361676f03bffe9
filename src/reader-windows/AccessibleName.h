#pragma once

#include "reader-windows/WinApi.h"

namespace quire {

// Names a child window for screen readers as the Linux reader names its widget. The window
// text carries the name (the system's accessibility proxies read it for buttons and for windows
// of a class of our own); a name annotation (the accessibility library's dynamic annotation,
// COM) carries it too, for standard controls that take their name from a neighbouring label
// instead, as a list box does. The thread has COM (wWinMain starts it). description, when
// given, is said after the name (the chapter's title, for the text view).
void NameForScreenReaders(HWND window, const wchar_t* name, const wchar_t* description = nullptr);

// Gives a window of a class of our own the role of what it stands for (the accessibility
// library's ROLE_SYSTEM_ value: a picture, a text), through the same annotation.
void RoleForScreenReaders(HWND window, long role);

}  // namespace quire
