// Sizes of the Windows 3.1 look at VGA resolution, and the screen's size (metrics.cpp).
#pragma once

#include "winapi.h"

namespace tav::user {

constexpr int kBorder = 1;             // a thin border (WS_BORDER)
constexpr int kDialogFrame = 4;        // a dialog's modal frame, each side
constexpr int kCaptionBand = 19;       // a caption bar with its separating line
constexpr WORD kArrowCursor = 0x7F00;  // the handle of the system's arrow cursor
constexpr WORD kIBeamCursor = 0x7F01;  // the I-beam of a field that takes text
constexpr WORD kMoveCursor = 0x7F80;   // the four-headed arrow of a window being moved

int screen_width();
int screen_height();
void set_screen_size(int width, int height);

struct Window;
// A borderless window as large as the screen: the saver's.
bool covers_screen(const Window* w);

}  // namespace tav::user
