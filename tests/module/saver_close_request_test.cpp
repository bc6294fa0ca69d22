// The saver window's answer to a close request, on its own procedure: the input that came in
// before the answer is thrown away, so that keys typed or a mouse moved while a prompt closed
// do not ask at once again.
#include <gtest/gtest.h>

#include <vector>

#include "settings/settings.h"
#include "shell/shell.h"
#include "support/headless_platform.h"

TEST(SaverCloseRequest, ThrowsAwayTheInputQueuedBeforeTheAnswer) {
    tav::testing::HeadlessPlatform platform("");
    ASSERT_TRUE(platform.started()) << platform.error();
    HWND saver = CreateWindow("static", "", WS_POPUP, 0, 0, 64, 48, 0, 0, 0, nullptr);
    ASSERT_TRUE(saver);
    SaverDefaultProc(saver, WM_CREATE, 0, 0);
    SaverSettings.passwordProtected = 0;  // the answer is yes, without a prompt

    PostMessage(saver, WM_KEYDOWN, 'A', 0);
    PostMessage(saver, WM_CHAR, 'a', 0);
    PostMessage(saver, WM_MOUSEMOVE, 0, MAKELPARAM(60, 40));
    PostMessage(saver, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40));
    SaverDefaultProc(saver, WM_CLOSEREQUEST, 0, 0);

    std::vector<UINT> left;
    MSG msg;
    while (PeekMessage(&msg, saver, 0, 0, PM_REMOVE)) left.push_back(msg.message);
    EXPECT_EQ(left, std::vector<UINT>{WM_CLOSE});
}
