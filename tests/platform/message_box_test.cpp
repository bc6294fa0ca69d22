// Message boxes of any text and caption, beyond the program's own: where the box stands and how
// wide it is, read while it is open.
#include "control_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "display/window_info.h"
#include "user/display_queries.h"

namespace {

class MessageBoxes : public tav::testing::ControlTest {
protected:
    // Opens a box over the parent and returns its window rectangle, taken while it is open.
    tav::Rect open_box(const char* text, const char* caption) {
        tav::Rect seen;
        tav::testing::parent_hook() = [&](HWND, UINT msg, WPARAM, LPARAM) {
            if (msg != WM_USER) return;
            for (const tav::display::WindowInfo& info : tav::user::describe_windows()) {
                if (info.caption != caption) continue;
                seen = info.rect;
                PostMessage(info.id, WM_COMMAND, IDOK, 0);
            }
        };
        PostMessage(parent_, WM_USER, 0, 0);
        MessageBox(parent_, text, caption, MB_OK | MB_ICONEXCLAMATION);
        tav::testing::parent_hook() = nullptr;
        return seen;
    }
};

TEST_F(MessageBoxes, AreAsWideAsTheirCaptionAndStandInTheMiddle) {
    const tav::Rect short_caption = open_box("Ok?", "Hi");
    const tav::Rect long_caption = open_box("Ok?", "Longer caption");
    for (const tav::Rect& r : {short_caption, long_caption}) {
        EXPECT_LE(std::abs(r.left + r.right - kWidth), 1);
        EXPECT_LE(std::abs(r.top + r.bottom - kHeight), 1);
    }
    // The caption's text and the system-menu box fit in the caption bar.
    EXPECT_GT(long_caption.width(), short_caption.width());
    HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const char* caption = "Longer caption";
    const int text = LOWORD(GetTextExtent(dc, caption, static_cast<int>(std::strlen(caption))));
    ReleaseDC(0, dc);
    EXPECT_GE(long_caption.width(), text + 2 * GetSystemMetrics(SM_CYCAPTION));
}

}  // namespace
