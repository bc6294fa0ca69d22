// Shared by the GDI pixel tests: a screen of known size filled with a canary colour, one fake
// window whose place and clip list each test chooses, and a check that walks every pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "base/geometry.h"
#include "gdi/framebuffer.h"
#include "gdi/for_user.h"
#include "winapi.h"

namespace tav::testing {

using tav::ClipList;
using tav::Point;
using tav::Rect;

constexpr HWND kWindow = 0x0042;
constexpr uint32_t kCanary = 0x00FF00;  // framebuffer pixels, 0x00RRGGBB
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr COLORREF kRedRef = RGB(255, 0, 0);
constexpr COLORREF kBlueRef = RGB(0, 0, 255);

// The one window that the fake USER knows: client and whole-window geometry.
struct FakeWindow {
    Point origin;
    ClipList clip;
    Point whole_origin;
    ClipList whole_clip;
    int lookups = 0;
};

inline FakeWindow& fake_window() {
    static FakeWindow w;
    return w;
}

inline bool fake_geometry(HWND hwnd, bool whole, Point* origin, ClipList* clip) {
    if (hwnd != kWindow) return false;
    FakeWindow& w = fake_window();
    ++w.lookups;
    *origin = whole ? w.whole_origin : w.origin;
    *clip = whole ? w.whole_clip : w.clip;
    return true;
}

class GdiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        tav::gdi::reset();
        tav::gdi::screen().resize(kWidth, kHeight);
        fill_screen(kCanary);
        tav::gdi::set_window_geometry(fake_geometry);
        place_window({0, 0}, {{0, 0, kWidth, kHeight}});
        fake_window().whole_origin = {0, 0};
        fake_window().whole_clip.set({0, 0, kWidth, kHeight});
        fake_window().lookups = 0;
        tav::gdi::screen().take_dirty();
    }

    void TearDown() override { tav::gdi::reset(); }

    // Puts the window's client origin at `origin` (screen pixels) with these clip rectangles.
    static void place_window(Point origin, std::initializer_list<Rect> clip) {
        fake_window().origin = origin;
        fake_window().clip.clear();
        for (const Rect& r : clip) fake_window().clip.add(r);
    }

    // The window's clip rectangles less a hole.
    static void cut_hole(const Rect& hole) { fake_window().clip.subtract(hole); }

    static bool in_clip(int x, int y) {
        const ClipList& c = fake_window().clip;
        for (int i = 0; i < c.count; ++i) {
            if (c.rects[i].contains(x, y)) return true;
        }
        return false;
    }

    static void fill_screen(uint32_t pixel) {
        tav::gdi::Framebuffer& fb = tav::gdi::screen();
        for (int y = 0; y < fb.height(); ++y) {
            for (int x = 0; x < fb.width(); ++x) fb.row(y)[x] = pixel;
        }
    }

    static uint32_t at(int x, int y) { return tav::gdi::screen().at(x, y); }

    // Checks every screen pixel: `check` returns an empty string for a good pixel, otherwise
    // what is wrong. Reports the first few faults with their coordinates.
    static void expect_every_pixel(
        const std::function<std::string(int x, int y, uint32_t)>& check) {
        int faults = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::string fault = check(x, y, at(x, y));
                if (fault.empty()) continue;
                if (++faults <= 8) {
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") = 0x" << std::hex << at(x, y)
                                  << std::dec << ": " << fault;
                }
            }
        }
        EXPECT_EQ(faults, 0) << "faulty pixels in all";
    }
};

// A context on the fake window that is given back at the end of the scope.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd = kWindow) : hwnd_(hwnd), hdc_(GetDC(hwnd)) {}
    ~WindowDc() {
        if (hdc_) ReleaseDC(hwnd_, hdc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    operator HDC() const { return hdc_; }

private:
    HWND hwnd_;
    HDC hdc_;
};

}  // namespace tav::testing
