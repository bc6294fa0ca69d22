// The system colours of the Windows 3.1 default scheme, as COLORREF values.
#pragma once

#include "winapi.h"

namespace tav::user::colors {

// Fixed values, known at compile time, for drawing the parts of windows and controls. RGB puts red
// in the low byte, so RGB(0, 0, 128) is 0x00800000. Several roles share one value, such as
// kButtonFace and kScrollBar, so a colour does not tell which role it came from.
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kWindowText = RGB(0, 0, 0);
constexpr COLORREF kWindowFrame = RGB(0, 0, 0);
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);
constexpr COLORREF kInactiveCaption = RGB(255, 255, 255);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kInactiveCaptionText = RGB(0, 0, 0);
constexpr COLORREF kButtonFace = RGB(192, 192, 192);
constexpr COLORREF kButtonShadow = RGB(128, 128, 128);
constexpr COLORREF kButtonHighlight = RGB(255, 255, 255);
constexpr COLORREF kButtonText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kScrollBar = RGB(192, 192, 192);
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kDesktop = RGB(0, 0, 0);

}  // namespace tav::user::colors
