// Shared by the control tests: USER started without a display, a parent window whose procedure
// logs every message it receives, the controls as its children, a message pump, pixel access,
// and the comparison of the parent's notifications with a table of expected messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gdi/framebuffer.h"
#include "gdi/for_user.h"
#include "user/controls/controls.h"
#include "user/start.h"
#include "user/core/window.h"
#include "winapi.h"

namespace tav::testing {

// Framebuffer pixels, 0x00RRGGBB.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kHighlight = 0x000080;
constexpr uint32_t kMarker = 0xFF0000;

struct ParentMessage {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT sender_check;  // for BN_CLICKED: the sender's BM_GETCHECK when the parent heard it
};

inline std::vector<ParentMessage>& parent_log() {
    static std::vector<ParentMessage> log;
    return log;
}

// Called for each message that the parent receives, after it is logged (a parent that acts).
inline std::function<void(HWND, UINT, WPARAM, LPARAM)>& parent_hook() {
    static std::function<void(HWND, UINT, WPARAM, LPARAM)> hook;
    return hook;
}

inline LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT check = 0;
    if (msg == WM_COMMAND && HIWORD(lp) == BN_CLICKED)
        check = SendMessage(static_cast<HWND>(LOWORD(lp)), BM_GETCHECK, 0, 0);
    parent_log().push_back({msg, wp, lp, check});
    if (parent_hook()) parent_hook()(hwnd, msg, wp, lp);
    return DefWindowProc(hwnd, msg, wp, lp);
}

// An expected notification: WM_COMMAND, WM_HSCROLL or WM_VSCROLL with its parameters.
struct Notification {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

inline Notification command(HWND control, int id, WORD code) {
    return {WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, code)};
}
inline Notification hscroll(HWND bar, int code, int pos = 0) {
    return {WM_HSCROLL, static_cast<WPARAM>(code), MAKELPARAM(static_cast<int16_t>(pos), bar)};
}
inline Notification vscroll(HWND bar, int code, int pos = 0) {
    return {WM_VSCROLL, static_cast<WPARAM>(code), MAKELPARAM(static_cast<int16_t>(pos), bar)};
}

inline std::string describe(UINT msg, WPARAM wp, LPARAM lp) {
    std::ostringstream s;
    const char* name = msg == WM_COMMAND   ? "WM_COMMAND"
                       : msg == WM_HSCROLL ? "WM_HSCROLL"
                                           : "WM_VSCROLL";
    if (msg == WM_COMMAND)
        s << name << " id=" << static_cast<int16_t>(wp) << " hwnd=" << LOWORD(lp) << " code=0x"
          << std::hex << HIWORD(lp);
    else
        s << name << " code=" << wp << " pos=" << static_cast<int16_t>(LOWORD(lp))
          << " hwnd=" << HIWORD(lp);
    return s.str();
}

inline bool is_notification(UINT msg) {
    return msg == WM_COMMAND || msg == WM_HSCROLL || msg == WM_VSCROLL;
}

// The parent's notifications since the log was last cleared, against a table; a mismatch
// reports every row, marking the ones that differ.
inline void expect_notifications(const std::vector<Notification>& want, const char* file,
                                 int line) {
    std::vector<ParentMessage> got;
    for (const ParentMessage& m : parent_log())
        if (is_notification(m.msg)) got.push_back(m);
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i)
        same = got[i].msg == want[i].msg && got[i].wp == want[i].wp && got[i].lp == want[i].lp;
    if (same) return;
    std::ostringstream diff;
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        std::string w = i < want.size() ? describe(want[i].msg, want[i].wp, want[i].lp) : "-";
        std::string g = i < got.size() ? describe(got[i].msg, got[i].wp, got[i].lp) : "-";
        diff << (w == g ? "   " : "!! ") << "[" << i << "] expected " << w << "\n"
             << "       got      " << g << "\n";
    }
    ADD_FAILURE_AT(file, line) << "notifications differ:\n" << diff.str();
}

#define EXPECT_NOTIFICATIONS(...)                                                                \
    ::tav::testing::expect_notifications(std::vector<::tav::testing::Notification>{__VA_ARGS__}, \
                                         __FILE__, __LINE__)

// A pixel of a window's client area, and all of them row by row.
inline uint32_t pixel(HWND h, int x, int y) {
    const tav::user::Window* w = tav::user::find(h);
    return tav::gdi::screen().at(w->client.left + x, w->client.top + y);
}
inline std::vector<uint32_t> pixels(HWND h) {
    const tav::user::Window* w = tav::user::find(h);
    std::vector<uint32_t> out;
    for (int y = 0; y < w->client.height(); ++y)
        for (int x = 0; x < w->client.width(); ++x) out.push_back(pixel(h, x, y));
    return out;
}
inline void set_pixel(HWND h, int x, int y, uint32_t value) {
    const tav::user::Window* w = tav::user::find(h);
    tav::gdi::screen().row(w->client.top + y)[w->client.left + x] = value;
}

class ControlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr const char* kParentClass = "ControlTestParent";

    void SetUp() override {
        tav::gdi::reset();
        tav::gdi::screen().resize(kWidth, kHeight);
        tav::user::start(kWidth, kHeight);
        tav::user::register_controls();
        WNDCLASS wc{};
        wc.lpfnWndProc = parent_proc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kParentClass;
        ASSERT_TRUE(RegisterClass(&wc));
        parent_ = CreateWindow(kParentClass, "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0,
                               0, nullptr);
        ASSERT_NE(parent_, 0);
        pump();
        parent_log().clear();
    }

    void TearDown() override {
        parent_hook() = nullptr;
        parent_log().clear();
        tav::user::stop();
        tav::gdi::reset();
    }

    // A visible child control of the parent, painted, with the log cleared after it.
    HWND make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
              int id = 100) {
        HWND c = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                              static_cast<HMENU>(id), 0, nullptr);
        EXPECT_NE(c, 0) << cls;
        pump();
        parent_log().clear();
        return c;
    }

    // Dispatches what the queue holds, the paints included.
    static void pump() {
        MSG m;
        for (int i = 0; i < 10000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) DispatchMessage(&m);
    }

    static void post(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
        PostMessage(h, msg, wp, lp);
        pump();
    }

    static LPARAM at(int x, int y) {
        return MAKELPARAM(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    static void press(HWND h, int x, int y) { post(h, WM_LBUTTONDOWN, MK_LBUTTON, at(x, y)); }
    static void drag(HWND h, int x, int y) { post(h, WM_MOUSEMOVE, MK_LBUTTON, at(x, y)); }
    static void release(HWND h, int x, int y) { post(h, WM_LBUTTONUP, 0, at(x, y)); }
    static void click(HWND h, int x, int y) {
        press(h, x, y);
        release(h, x, y);
    }
    static void key(HWND h, int vk) {
        post(h, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
        post(h, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001u));
    }
    static void type(HWND h, const std::string& chars) {
        for (char c : chars) post(h, WM_CHAR, static_cast<unsigned char>(c), 1);
    }

    static std::string text_of(HWND h) {
        char buffer[256] = {};
        GetWindowText(h, buffer, sizeof buffer);
        return buffer;
    }

    // The height of a line of text in a window's font, as the controls measure it.
    static int line_height(HWND h) {
        HDC dc = GetDC(h);
        if (HFONT f = static_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) SelectObject(dc, f);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        ReleaseDC(h, dc);
        return tm.tmHeight;
    }
    static int text_width(HWND h, const char* text) {
        HDC dc = GetDC(h);
        if (HFONT f = static_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) SelectObject(dc, f);
        int length = static_cast<int>(std::char_traits<char>::length(text));
        int width = LOWORD(GetTextExtent(dc, text, length));
        ReleaseDC(h, dc);
        return width;
    }

    HWND parent_ = 0;
};

}  // namespace tav::testing
