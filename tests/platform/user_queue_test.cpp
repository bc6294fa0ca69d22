// The queue's rules one at a time: filters, the quit message, characters from key presses,
// timers that do not pile up and catch up when late, failed creation, and activation moving
// between windows.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "support/headless_platform.h"
#include "user/core/posted_queue.h"
#include "support/msg_log.h"
#include "user/core/timer.h"
#include "winapi.h"

using namespace tav::testing;
using tav::testing::HeadlessPlatform;
using tav::user::MessageFilter;
using tav::user::PostedQueue;

namespace {

HWND make_popup(const char* cls, int x = 0) {
    return CreateWindow(cls, "w", WS_POPUP | WS_VISIBLE, x, 0, 50, 50, 0, 0, 0, nullptr);
}

}  // namespace

TEST(UserQueue, PeekFiltersByWindowAndRangeAndGetMessageEndsOnQuit) {
    HeadlessPlatform platform("");
    ASSERT_TRUE(platform.started()) << platform.error();
    const char* cls = register_logging_class();
    HWND a = make_popup(cls), b = make_popup(cls, 60);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {  // the paints of the new windows
        DispatchMessage(&m);
    }
    PostMessage(a, WM_USER + 1, 1, 0);
    PostMessage(b, WM_USER + 2, 2, 0);
    PostMessage(a, WM_USER + 3, 3, 0);

    EXPECT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);
    EXPECT_TRUE(PeekMessage(&m, a, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3);
    EXPECT_FALSE(PeekMessage(&m, a, WM_USER + 3, WM_USER + 3, PM_REMOVE)) << "removed";
    EXPECT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 1u) << "posted order is kept";
    EXPECT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);

    PostQuitMessage(42);
    PostMessage(a, WM_USER + 4, 0, 0);
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0)) << "posted messages come before the quit";
    EXPECT_EQ(m.message, WM_USER + 4u);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 42);
}

namespace {

int g_ticks;
int g_chars;
std::string g_typed;

LRESULT CALLBACK counting_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_TIMER: ++g_ticks; return 0;
        case WM_CHAR:
            g_typed += static_cast<char>(wp);
            ++g_chars;
            return 0;
        case WM_KEYDOWN:
            if (wp == VK_ESCAPE) PostQuitMessage(0);
            return 0;
        default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

int counting_main(HINSTANCE, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = counting_proc;
    wc.lpszClassName = "Counting";
    RegisterClass(&wc);
    HWND hwnd = make_popup("Counting");
    SetTimer(hwnd, 7, 10, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return 0;
}

}  // namespace

TEST(UserQueue, WaitingTenSecondsGivesExactlyAThousandTicksAndKeysBecomeCharacters) {
    HeadlessPlatform platform("wait 10000\ntype aB1!\nkey Escape\n");
    ASSERT_TRUE(platform.started()) << platform.error();
    EXPECT_EQ(platform.run_win_main(counting_main, ""), 0);
    EXPECT_EQ(g_ticks, 1000);
    EXPECT_EQ(g_typed, "aB1!\x1b") << "TranslateMessage made WM_CHAR from each key press";
}

// On a real screen a present can hold the thread past a tick. A timer that is a little late
// (less than 50 ms) makes up its missed ticks one after another; further behind, it drops them
// and keeps its phase.
TEST(UserQueue, ALateTimerCatchesUpAndOneFarBehindDropsTicksButKeepsItsPhase) {
    HeadlessPlatform platform("");
    ASSERT_TRUE(platform.started()) << platform.error();
    HWND w = make_popup(register_logging_class());
    ASSERT_EQ(SetTimer(w, 1, 10, nullptr), 1u);  // due at 10, 20, 30, ...
    const auto ticks_at = [&](uint64_t now) {
        int n = 0;
        MSG m;
        while (tav::user::take_due_timer(w, WM_TIMER, WM_TIMER, true, now, &m)) ++n;
        return n;
    };
    EXPECT_EQ(ticks_at(5), 0);
    EXPECT_EQ(ticks_at(35), 3) << "the ticks due at 10, 20 and 30";
    EXPECT_EQ(ticks_at(39), 0);
    EXPECT_EQ(ticks_at(200), 1) << "150 ms behind: one tick for all that were missed";
    EXPECT_EQ(ticks_at(209), 0);
    EXPECT_EQ(ticks_at(210), 1) << "the next on the old phase, at 210";
}

// A timer is named by its window and its id together, a filter on a window takes only that
// window's timers, and of the timers that are due the earliest comes first, then the one set
// first.
TEST(UserQueue, TimersAreNamedByWindowAndIdAndComeEarliestFirst) {
    HeadlessPlatform platform("");
    ASSERT_TRUE(platform.started()) << platform.error();
    const char* cls = register_logging_class();
    HWND a = make_popup(cls), b = make_popup(cls, 60);
    ASSERT_EQ(SetTimer(b, 1, 20, nullptr), 1u);  // due at 20
    ASSERT_EQ(SetTimer(a, 1, 10, nullptr), 1u);  // due at 10: a timer of its own, also id 1
    ASSERT_EQ(SetTimer(a, 2, 20, nullptr), 2u);  // due at 20, set after b's
    using Tick = std::pair<HWND, UINT>;          // the window and the timer's id
    const auto next = [](HWND filter, uint64_t now) {
        MSG m{};
        if (!tav::user::take_due_timer(filter, WM_TIMER, WM_TIMER, true, now, &m)) return Tick{};
        return Tick{m.hwnd, static_cast<UINT>(m.wParam)};
    };
    EXPECT_EQ(next(b, 15), Tick{}) << "a's timer is not b's";
    EXPECT_EQ(next(0, 25), Tick(a, 1)) << "due at 10";
    EXPECT_EQ(next(0, 25), Tick(b, 1)) << "due at 20, set first";
    EXPECT_EQ(next(0, 25), Tick(a, 1)) << "due again at 20, set second";
    EXPECT_EQ(next(0, 25), Tick(a, 2)) << "due at 20, set last";
    EXPECT_TRUE(KillTimer(b, 1));
    EXPECT_FALSE(KillTimer(b, 1)) << "gone";
    EXPECT_EQ(next(0, 30), Tick(a, 1)) << "a's timer 1 stays";

    // A window's end takes its timers with it, and no other window's.
    ASSERT_EQ(SetTimer(b, 1, 10, nullptr), 1u);
    DestroyWindow(b);
    EXPECT_EQ(next(b, 60), Tick{});
    EXPECT_EQ(next(0, 60), Tick(a, 1));
    EXPECT_EQ(SetTimer(b, 1, 10, nullptr), 0u) << "no timer for a window that is gone";

    // A period of 0 is one of a millisecond.
    KillTimer(a, 1);
    KillTimer(a, 2);
    ASSERT_EQ(SetTimer(a, 3, 0, nullptr), 3u);  // set at 0: due at 1, 2, ...
    EXPECT_EQ(next(0, 0), Tick{});
    EXPECT_EQ(next(0, 1), Tick(a, 3));
    EXPECT_EQ(next(0, 1), Tick{}) << "the next at 2";
    EXPECT_EQ(next(0, 2), Tick(a, 3));

    // A timer set again starts afresh: due first, it comes first, though set last.
    KillTimer(a, 3);
    ASSERT_EQ(SetTimer(a, 4, 30, nullptr), 4u);
    ASSERT_EQ(SetTimer(a, 5, 20, nullptr), 5u);
    ASSERT_EQ(SetTimer(a, 4, 10, nullptr), 4u);
    EXPECT_EQ(next(0, 40), Tick(a, 4)) << "due at 10";
    EXPECT_EQ(next(0, 40), Tick(a, 5)) << "due at 20, and set before timer 4 was set again";
    EXPECT_EQ(next(0, 40), Tick(a, 4));
}

namespace {

LRESULT CALLBACK refusing_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        message_log().add({hwnd, msg, wp, lp, true, false});
        return -1;
    }
    return logging_window_proc(hwnd, msg, wp, lp);
}

}  // namespace

TEST(UserQueue, CreationRefusedByWmCreateFailsAndDestroysTheWindow) {
    HeadlessPlatform platform("");
    ASSERT_TRUE(platform.started()) << platform.error();
    WNDCLASS wc{};
    wc.lpfnWndProc = refusing_proc;
    wc.lpszClassName = "Refusing";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_EQ(CreateWindow("Refusing", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr),
              0);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    const std::vector<Expected> expected = {
        {WM_NCCREATE, sent}, {WM_CREATE, sent}, {WM_DESTROY, sent}, {WM_NCDESTROY, sent}};
    EXPECT_SEQUENCE(message_log().entries(), expected, "WM_CREATE answered -1");
}

TEST(UserQueue, ActivationMovesBetweenWindowsAndToAnotherProgram) {
    HeadlessPlatform platform("focus-lost\nfocus-back\nwait 100\n");
    ASSERT_TRUE(platform.started()) << platform.error();
    const char* cls = register_logging_class();
    HWND first = make_popup(cls);
    message_log().clear();
    HWND second = make_popup(cls, 60);
    EXPECT_EQ(GetActiveWindow(), second);
    const std::vector<Expected> to_second = {
        {WM_NCACTIVATE, sent | wparam, FALSE},
        {WM_ACTIVATE, sent | wparam | lparam, WA_INACTIVE, MAKELPARAM(second, 0)},
        {WM_KILLFOCUS, sent | defwinproc},
    };
    EXPECT_SEQUENCE(message_log().of(first), to_second, "the first loses the activation");

    message_log().clear();
    // The script's two lines arrive while the queue waits: another program takes the
    // activation, then gives it back.
    auto got_back = [&] {
        for (const Logged& l : message_log().of(second))
            if (l.message == WM_SETFOCUS) return true;
        return false;
    };
    PostMessage(second, WM_USER, 0, 0);
    SetTimer(first, 1, 10, nullptr);  // wakes the loop once the script's lines are done
    MSG m;
    while (!got_back() && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    const std::vector<Expected> lost_and_back = {
        {WM_USER, posted},
        {WM_PAINT, posted | optional},
        {WM_ERASEBKGND, sent | defwinproc | optional},
        {WM_NCACTIVATE, sent | wparam, FALSE},
        {WM_ACTIVATE, sent | wparam, WA_INACTIVE},
        {WM_ACTIVATEAPP, sent | wparam, FALSE},
        {WM_KILLFOCUS, sent},
        {WM_ACTIVATEAPP, sent | wparam, TRUE},
        {WM_NCACTIVATE, sent | wparam, TRUE},
        {WM_ACTIVATE, sent | wparam, WA_ACTIVE},
        {WM_SETFOCUS, sent | defwinproc},
    };
    EXPECT_SEQUENCE(message_log().of(second), lost_and_back, "focus-lost, focus-back");
    EXPECT_EQ(GetActiveWindow(), second);
}

// The posted queue against the plainest queue that keeps its rules: a deque searched from the
// front at every call. Runs of searches with one filter, messages put at the front while a run
// goes on, removals by window and sweeps of removed messages must never change what is taken.
TEST(UserQueue, PostedMessagesComeOutAsFromAPlainListWhateverTheOrderOfCalls) {
    const MessageFilter filters[] = {{0, 0, 0},
                                     {1, 0, 0},
                                     {0, WM_KEYFIRST, WM_KEYLAST},
                                     {0, WM_MOUSEFIRST, WM_MOUSELAST},
                                     {2, WM_MOUSEFIRST, WM_MOUSELAST},
                                     {0, WM_USER, WM_USER}};
    const UINT messages[] = {WM_KEYDOWN, WM_CHAR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_USER, WM_TIMER};
    std::mt19937 random(15);
    const auto pick = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    PostedQueue queue;
    std::deque<MSG> plain;
    int serial = 0;
    const MessageFilter* filter = &filters[0];
    for (int step = 0; step < 200'000; ++step) {
        // The queue grows for a while and then drains, so that long runs of removed messages
        // are swept out in the middle of searches.
        const unsigned what = pick(100);
        const unsigned pushes = (step / 20'000) % 2 == 0 ? 65 : 25;
        if (what < pushes) {
            MSG m{};
            m.hwnd = static_cast<HWND>(1 + pick(3));
            m.message = messages[pick(std::size(messages))];
            m.lParam = ++serial;
            const bool front = what < 4;
            front ? queue.push_front(m) : queue.push_back(m);
            front ? plain.push_front(m) : plain.push_back(m);
        } else if (what < 98) {
            // Mostly runs with the same filter, as a loop of PeekMessage calls makes them.
            if (pick(8) == 0) filter = &filters[pick(std::size(filters))];
            const bool remove = pick(4) != 0;
            MSG got{};
            const bool found = queue.take(*filter, remove, &got);
            auto it = std::find_if(plain.begin(), plain.end(),
                                   [&](const MSG& m) { return filter->matches(m); });
            ASSERT_EQ(found, it != plain.end()) << "step " << step;
            if (!found) continue;
            ASSERT_EQ(got.lParam, it->lParam) << "step " << step;
            if (remove) plain.erase(it);
        } else {
            const auto gone = static_cast<HWND>(1 + pick(3));
            queue.remove_if([gone](const MSG& m) { return m.hwnd == gone; });
            std::erase_if(plain, [gone](const MSG& m) { return m.hwnd == gone; });
        }
        ASSERT_EQ(queue.size(), plain.size()) << "step " << step;
    }
}
