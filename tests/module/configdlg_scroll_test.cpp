// The setup dialog's procedure on the speed scroll bar: every scroll code, from the table the
// dialog follows, on a real scroll bar control that keeps its position in range.
#include <gtest/gtest.h>

#include "base/trace.h"
#include "settings/settings.h"
#include "support/headless_platform.h"
#include "support/trace_lines.h"

namespace {

struct ScrollCase {
    const char* what;
    int start;
    int code;
    int thumb;
    int sent;  // the position the procedure asks for
    int want;  // where the bar then stands
};

}  // namespace

TEST(SetupDialogScroll, EveryCodeMovesThePositionAsTheTableSays) {
    tav::testing::TraceLines trace;
    tav::testing::HeadlessOptions options;
    options.trace = &trace.lines;
    tav::testing::HeadlessPlatform platform("", options);
    ASSERT_TRUE(platform.started()) << platform.error();
    HWND dialog = CreateWindow("#32770", "", WS_POPUP, 0, 0, 200, 100, 0, 0, 0, nullptr);
    HWND bar = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 120, 16,
                            dialog, 203, 0, nullptr);
    ASSERT_TRUE(dialog && bar);
    SetScrollRange(bar, SB_CTL, 10, 200, FALSE);

    const ScrollCase cases[] = {
        {"left arrow", 100, SB_LINEUP, 0, 99, 99},
        {"right arrow", 100, SB_LINEDOWN, 0, 101, 101},
        {"shaft left of the thumb", 100, SB_PAGEUP, 0, 90, 90},
        {"shaft right of the thumb", 100, SB_PAGEDOWN, 0, 110, 110},
        {"thumb released", 100, SB_THUMBPOSITION, 57, 57, 57},
        {"thumb dragged", 100, SB_THUMBTRACK, 57, 100, 100},
        {"to the left end", 100, SB_TOP, 0, 10, 10},
        {"to the right end", 100, SB_BOTTOM, 0, 200, 200},
        {"end of scrolling", 100, SB_ENDSCROLL, 0, 100, 100},
        {"a code above the table", 100, 9, 0, 100, 100},
        {"left arrow at the minimum: the bar keeps 10", 10, SB_LINEUP, 0, 9, 10},
        {"right arrow at the maximum: the bar keeps 200", 200, SB_LINEDOWN, 0, 201, 200},
    };
    for (const ScrollCase& c : cases) {
        SetScrollPos(bar, SB_CTL, c.start, FALSE);
        trace.lines.clear();
        EXPECT_TRUE(SCREENSAVERCONFIGUREDIALOG(dialog, WM_HSCROLL, static_cast<WPARAM>(c.code),
                                               MAKELPARAM(c.thumb, bar)));
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.want) << c.what;
        // The ends come from the bar's own range, not from the bar holding a stray value in it.
        tav::trace::flush();
        EXPECT_TRUE(trace.has("SetScrollPos(" + std::to_string(bar) + ", 2, " +
                              std::to_string(c.sent) + ", 1)"))
            << c.what;
    }
    // The procedure itself sets 201 at the maximum and relies on the bar to hold its range.
    SetScrollPos(bar, SB_CTL, 200, FALSE);
    trace.lines.clear();
    SCREENSAVERCONFIGUREDIALOG(dialog, WM_HSCROLL, SB_LINEDOWN, MAKELPARAM(0, bar));
    tav::trace::flush();
    EXPECT_TRUE(trace.has("SetScrollPos(" + std::to_string(bar) + ", 2, 201, 1)"));
}
