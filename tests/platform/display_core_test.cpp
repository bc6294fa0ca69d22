// What the display core does the same for every backend: the defaults of a driver's optional
// entries, the clock without a display, the repeat of held keys, and the quit signals that the
// process was started with ignored.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "display/display.h"
#include "display/key_repeat.h"
#include "display/quit_signals.h"

namespace tav::display {
namespace {

uint64_t g_fake_now = 0;

TEST(DisplayCore, EveryEntryOfADriverCanBeCalledAndNoDisplayStandsStill) {
    use(nullptr);
    EXPECT_FALSE(active());
    EXPECT_EQ(now_ms(), 0u);
    Event e;
    EXPECT_FALSE(current().poll_event(&e));
    EXPECT_FALSE(current().wait_event(UINT64_MAX, &e));

    // A driver with its required entries only: the optional ones do nothing.
    const Driver bare = {
        .name = "bare",
        .available = [] { return true; },
        .open = nullptr,
        .close = [] {},
        .now_ms = [] { return g_fake_now; },
        .wait_event = [](uint64_t, Event*) { return false; },
        .poll_event = [](Event*) { return false; },
        .frame_changed = [](const ScreenPixels&, const DirtyArea&) {},
        .show_cursor = [](bool) {},
    };
    g_fake_now = 1234;
    use(&bare);
    EXPECT_TRUE(active());
    EXPECT_EQ(now_ms(), 1234u);
    const Driver& d = current();
    d.window_shown(WindowInfo{});
    d.window_hidden(1);
    d.window_changed(WindowInfo{});
    d.window_activated(1);
    d.window_pixels_changed(1, DirtyArea{});
    d.beep(0);
    d.cursor_shape_changed(CursorShape::Move);
    d.move_pointer(1, 2);
    d.wait_for_server_end();
    std::string error;
    int w = 0, h = 0;
    EXPECT_FALSE(d.open(Options{}, &w, &h, &error));
    use(nullptr);
}

Event press_of(uint8_t vk) {
    Event e;
    e.kind = EventKind::KeyDown;
    e.vk = vk;
    e.ch = 0x08;
    return e;
}

// Takes every repeat due by `until`, one millisecond at a time; the times they came at.
std::vector<uint64_t> repeats(KeyRepeat& r, uint64_t from, uint64_t until) {
    std::vector<uint64_t> at;
    Event e;
    for (uint64_t t = from; t <= until; ++t)
        if (r.take(t, &e)) at.push_back(t);
    return at;
}

TEST(KeyRepeat, AHeldKeyRepeatsAfterTheDelayAtTheRateUntilReleased) {
    KeyRepeat r;
    r.set_rate(25, 600);  // every 40 ms after 600 ms
    r.pressed(14, press_of(0x08), true);
    EXPECT_EQ(r.due_ms(), 0u);  // the delay starts once the display looks
    Event e;
    EXPECT_FALSE(r.take(1000, &e));
    EXPECT_EQ(r.due_ms(), 1600u);
    EXPECT_EQ(repeats(r, 1001, 1700), (std::vector<uint64_t>{1600, 1640, 1680}));
    ASSERT_TRUE(r.take(1720, &e));
    EXPECT_EQ(e.kind, EventKind::KeyDown);
    EXPECT_EQ(e.vk, 0x08);
    EXPECT_EQ(e.ch, 0x08);
    r.released(30);  // another key's release changes nothing
    EXPECT_EQ(r.due_ms(), 1760u);
    r.released(14);
    EXPECT_EQ(r.due_ms(), KeyRepeat::kNone);
    EXPECT_TRUE(repeats(r, 1721, 3000).empty());
}

TEST(KeyRepeat, StopsAndStartsAsKeysAndTheKeyboardGo) {
    struct Case {
        const char* name;
        int32_t rate;
        bool repeats;  // the keymap lets the key repeat
        void (*then)(KeyRepeat&);
        size_t count;  // repeats between 100 and 1100 ms
    };
    const Case cases[] = {
        {"held", 10, true, [](KeyRepeat&) {}, 6},
        {"rate 0: none", 0, true, [](KeyRepeat&) {}, 0},
        {"a modifier: none", 10, false, [](KeyRepeat&) {}, 0},
        {"keyboard left", 10, true, [](KeyRepeat& r) { r.stop(); }, 0},
        {"rate set to 0 while held", 10, true, [](KeyRepeat& r) { r.set_rate(0, 500); }, 0},
        // Another key that does not repeat ends the first one's repeat too.
        {"a modifier pressed", 10, true, [](KeyRepeat& r) { r.pressed(42, press_of(0x10), false); },
         0},
    };
    for (const Case& c : cases) {
        KeyRepeat r;
        r.set_rate(c.rate, 500);
        r.pressed(14, press_of(0x08), c.repeats);
        Event e;
        r.take(100, &e);
        c.then(r);
        EXPECT_EQ(repeats(r, 101, 1100).size(), c.count) << c.name;
    }
}

TEST(KeyRepeat, AProgramHeldUpGetsOneRepeatNotABurst) {
    KeyRepeat r;
    r.set_rate(50, 100);
    r.pressed(14, press_of(0x08), true);
    Event e;
    r.take(0, &e);
    EXPECT_TRUE(r.take(5000, &e));
    EXPECT_FALSE(r.take(5000, &e));
    EXPECT_EQ(r.due_ms(), 5020u);
}

// The signal is ignored as the process starts (`trap "" INT`): it stays ignored, and the
// other one is taken.
TEST(QuitSignals, OneIgnoredAtTheStartStaysIgnored) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before_int {
    }, before_term{};
    ASSERT_EQ(sigaction(SIGINT, &ignore, &before_int), 0);
    sigaction(SIGTERM, nullptr, &before_term);
    void (*handler)(int) = [](int) {};
    struct sigaction previous {};
    EXPECT_FALSE(take_quit_signal(SIGINT, handler, &previous));
    EXPECT_TRUE(take_quit_signal(SIGTERM, handler, &previous));
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, handler);
    sigaction(SIGINT, &before_int, nullptr);
    sigaction(SIGTERM, &before_term, nullptr);
}

}  // namespace
}  // namespace tav::display
