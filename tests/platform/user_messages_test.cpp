// The message queue, window creation, timers, painting, input and activation, recorded by a
// logging window procedure and compared with tables of expected messages.
#include <gtest/gtest.h>

#include "gdi/framebuffer.h"
#include "support/headless_platform.h"
#include "support/msg_log.h"
#include "winapi.h"

using namespace tav::testing;
using tav::testing::HeadlessPlatform;

namespace {

// A small module of the test's own: one popup window whose procedure logs every message, sets
// a 10 ms timer, draws a rectangle on each of three ticks, peeks at its queue, and quits.
int g_ticks;
int g_peeked_before_close;
uint32_t g_pixels_after_three_ticks[4];

LRESULT CALLBACK test_module_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            message_log().add({hwnd, msg, wp, lp, InSendMessage() != FALSE, false});
            SetTimer(hwnd, 1, 10, nullptr);
            PostMessage(hwnd, WM_USER + 1, 7, 9);
            return 0;
        case WM_TIMER: {
            message_log().add({hwnd, msg, wp, lp, InSendMessage() != FALSE, false});
            HDC dc = GetDC(hwnd);
            Rectangle(dc, 10 * g_ticks, 0, 10 * g_ticks + 8, 8);
            ReleaseDC(hwnd, dc);
            if (++g_ticks == 3) {
                const tav::gdi::Framebuffer& fb = tav::gdi::screen();
                const int probes[4][2] = {{0, 0}, {3, 3}, {23, 3}, {33, 3}};
                for (int i = 0; i < 4; ++i)
                    g_pixels_after_three_ticks[i] = fb.at(probes[i][0], probes[i][1]);
                KillTimer(hwnd, 1);
                PostMessage(hwnd, WM_CLOSE, 0, 0);
                MSG m;
                g_peeked_before_close = PeekMessage(&m, hwnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
            }
            return 0;
        }
        case WM_DESTROY:
            message_log().add({hwnd, msg, wp, lp, InSendMessage() != FALSE, false});
            PostQuitMessage(5);
            return 0;
        default: return logging_window_proc(hwnd, msg, wp, lp);
    }
}

int test_module_main(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = test_module_proc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "TestModule";
    if (!RegisterClass(&wc)) return 1;
    if (RegisterClass(&wc)) return 2;  // a second registration of the same class must fail
    HWND hwnd = CreateWindow("TestModule", "Test", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                             instance, nullptr);
    if (!hwnd) return 3;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}

}  // namespace

TEST(UserMessages, TestModuleRunsTheExpectedSequence) {
    HeadlessPlatform platform("wait 100\n");
    ASSERT_TRUE(platform.started()) << platform.error();
    EXPECT_EQ(platform.run_win_main(test_module_main, ""), 5);

    const std::vector<Expected> expected = {
        {WM_NCCREATE, sent},
        {WM_CREATE, sent},
        {WM_SIZE, sent | lparam, 0, MAKELPARAM(200, 100)},
        {WM_MOVE, sent | lparam, 0, MAKELPARAM(0, 0)},
        {WM_SHOWWINDOW, sent | wparam, TRUE},
        {WM_ACTIVATEAPP, sent | wparam, TRUE},
        {WM_NCACTIVATE, sent | wparam, TRUE},
        {WM_ACTIVATE, sent | wparam, WA_ACTIVE},
        {WM_SETFOCUS, sent | defwinproc},
        {WM_USER + 1, posted | wparam | lparam, 7, 9},
        {WM_PAINT, posted},
        {WM_ERASEBKGND, sent | defwinproc},
        {WM_TIMER, posted | wparam, 1},
        {WM_TIMER, posted | wparam, 1},
        {WM_TIMER, posted | wparam, 1},
        {WM_CLOSE, posted},
        {WM_NCACTIVATE, sent | wparam | defwinproc, FALSE},
        {WM_ACTIVATE, sent | wparam | defwinproc, WA_INACTIVE},
        {WM_ACTIVATEAPP, sent | wparam | defwinproc, FALSE},
        {WM_KILLFOCUS, sent | defwinproc},
        {WM_DESTROY, sent},
        {WM_NCDESTROY, sent | defwinproc},
    };
    EXPECT_SEQUENCE(message_log().entries(), expected, "create, tick three times, close");
    EXPECT_TRUE(g_peeked_before_close);

    // Each tick drew a rectangle: black outline, white inside, on the black background brush
    // that WM_ERASEBKGND filled in; the fourth place stayed background.
    EXPECT_EQ(g_pixels_after_three_ticks[0], 0x000000u);
    EXPECT_EQ(g_pixels_after_three_ticks[1], 0xFFFFFFu);
    EXPECT_EQ(g_pixels_after_three_ticks[2], 0xFFFFFFu);
    EXPECT_EQ(g_pixels_after_three_ticks[3], 0x000000u);
}
