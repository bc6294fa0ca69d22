// A top-level window keeps pixels of its own beside the screen: every drawing through its
// contexts lands there as well, whole where the screen has none of it (beyond the screen's
// edge, under a window above), within the update area while it paints, and the screen and the
// answers that the module gets stay what they are.
#include "control_fixture.h"

#include <functional>

#include "gdi/window_pixels.h"
#include "user/core/window_place.h"

namespace {

using tav::testing::ControlTest;
using tav::testing::kBlack;
using tav::testing::kWhite;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

class WindowPixels : public ControlTest {
protected:
    HWND make_window(int x, int y, int width = 160, int height = 100) {
        HWND w =
            CreateWindow(kParentClass, "Own", kDialogStyle, x, y, width, height, 0, 0, 0, nullptr);
        EXPECT_NE(w, 0);
        pump();
        return w;
    }

    static void move(HWND w, int x, int y) {
        tav::user::follow_desktop_move(w, {x, y});
        pump();
    }

    static void draw(HWND w, const std::function<void(HDC)>& drawing) {
        const HDC dc = GetDC(w);
        drawing(dc);
        ReleaseDC(w, dc);
    }

    // The screen's pixels under the window, row by row.
    static std::vector<uint32_t> on_screen(HWND w) {
        const tav::Rect r = tav::user::find(w)->rect;
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(tav::gdi::screen().at(x, y));
        return out;
    }

    // The window's own pixels, row by row; none for a window that keeps none.
    static std::vector<uint32_t> own(HWND w) {
        const tav::gdi::Framebuffer* fb = tav::gdi::window_pixels(w);
        std::vector<uint32_t> out;
        if (!fb) return out;
        for (int y = 0; y < fb->height(); ++y)
            for (int x = 0; x < fb->width(); ++x) out.push_back(fb->at(x, y));
        return out;
    }
};

struct Drawing {
    const char* name;
    std::function<void(HDC)> draw;
};

const Drawing kDrawings[] = {
    {"Rectangle",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         Rectangle(dc, 10, 5, 150, 60);
     }},
    {"Polygon",
     [](HDC dc) {
         const POINT corners[] = {{2, 70}, {80, 2}, {155, 40}, {120, 75}};
         SelectObject(dc, GetStockObject(GRAY_BRUSH));
         Polygon(dc, corners, 4);
     }},
    {"LineTo",
     [](HDC dc) {
         MoveTo(dc, 0, 0);
         LineTo(dc, 157, 75);
     }},
    {"SetPixel",
     [](HDC dc) {
         for (int x = 0; x < 158; x += 3) SetPixel(dc, x, 30, RGB(255, 0, 0));
     }},
    {"FillRect",
     [](HDC dc) {
         const RECT r{100, 10, 158, 50};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
     }},
    {"TextOut", [](HDC dc) { TextOut(dc, 2, 20, "Drawn beyond the edge", 21); }},
};

// Each drawing is made once with the window wholly on the screen, where its own pixels are the
// screen's, and again with it partly beyond the screen's right edge and partly under another
// window: its own pixels come out the same.
TEST_F(WindowPixels, EveryDrawingLandsWholeInTheWindowsOwnPixels) {
    for (const Drawing& d : kDrawings) {
        SCOPED_TRACE(d.name);
        const HWND w = make_window(20, 20);
        const HWND other = make_window(200, 130);  // the active window in both cases
        draw(w, d.draw);
        const std::vector<uint32_t> reference = on_screen(w);
        EXPECT_EQ(own(w), reference);
        move(w, kWidth - 60, 20);
        move(other, kWidth - 90, 60);
        draw(w, d.draw);
        EXPECT_EQ(own(w), reference);
        // Where the two overlap, the screen shows the window above, as its own pixels have it.
        const tav::Point p{kWidth - 70, 100};
        EXPECT_EQ(tav::gdi::screen().at(p.x, p.y),
                  tav::gdi::window_pixels(other)->at(p.x - (kWidth - 90), p.y - 60));
        DestroyWindow(other);
        DestroyWindow(w);
        pump();
    }
}

// SetPixel answers for the screen: a point beyond its edge is outside what the context may
// draw there, though the window's own pixels take it.
TEST_F(WindowPixels, SetPixelAnswersForTheScreen) {
    const HWND w = make_window(kWidth - 60, 20);
    const HDC dc = GetDC(w);
    EXPECT_EQ(SetPixel(dc, 100, 10, RGB(255, 0, 0)), 0xFFFFFFFFu);
    EXPECT_EQ(SetPixel(dc, 10, 10, RGB(255, 0, 0)), RGB(255, 0, 0));
    ReleaseDC(w, dc);
    const tav::gdi::Framebuffer* fb = tav::gdi::window_pixels(w);
    ASSERT_TRUE(fb);
    const tav::Point client = {tav::user::find(w)->client.left - (kWidth - 60),
                               tav::user::find(w)->client.top - 20};
    EXPECT_EQ(fb->at(client.x + 100, client.y + 10), 0xFF0000u);
    EXPECT_EQ(fb->at(client.x + 10, client.y + 10), 0xFF0000u);
}

// A paint that fills the whole client area changes only the update area, in the window's own
// pixels as on the screen.
TEST_F(WindowPixels, PaintingStaysInTheUpdateArea) {
    const HWND w = make_window(kWidth - 60, 20);
    const RECT update{90, 10, 110, 30};  // beyond the screen's edge
    InvalidateRect(w, &update, FALSE);
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(w, &ps);
    RECT all;
    GetClientRect(w, &all);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(w, &ps);
    const tav::gdi::Framebuffer* fb = tav::gdi::window_pixels(w);
    ASSERT_TRUE(fb);
    const tav::Rect client = tav::user::find(w)->client.offset(-(kWidth - 60), -20);
    for (int y = client.top; y < client.bottom; ++y) {
        for (int x = client.left; x < client.right; ++x) {
            const bool inside = x - client.left >= update.left && x - client.left < update.right &&
                                y - client.top >= update.top && y - client.top < update.bottom;
            ASSERT_EQ(fb->at(x, y), inside ? kBlack : kWhite) << x << "," << y;
        }
    }
}

// The saver's screen-covering window is the screen and keeps none; nor does a window too
// large to keep; a destroyed window's go with it.
TEST_F(WindowPixels, WhichWindowsKeepPixelsOfTheirOwn) {
    EXPECT_EQ(tav::gdi::window_pixels(parent_), nullptr) << "the screen-covering window";
    const HWND huge = make_window(0, 0, 4000, 100);
    EXPECT_EQ(tav::gdi::window_pixels(huge), nullptr) << "a window 4000 pixels wide";
    const HWND w = make_window(20, 20);
    ASSERT_NE(tav::gdi::window_pixels(w), nullptr);
    DestroyWindow(w);
    EXPECT_EQ(tav::gdi::window_pixels(w), nullptr);
}

}  // namespace
