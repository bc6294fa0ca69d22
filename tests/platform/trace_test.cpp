// The call trace's lines: messages by name, calls nested in calls in the order they were made,
// and a call that the run ended inside written with the arguments it was given.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/message_names.h"
#include "base/trace.h"
#include "winapi.h"

namespace {

using tav::trace::message_filter_name;
using tav::trace::message_name;

TEST(TraceMessages, AreShownByNameAndUnknownOnesAsNumbers) {
    const struct {
        unsigned msg;
        const char* name;
    } cases[] = {
        {WM_CLOSE, "WM_CLOSE"},
        {WM_TIMER, "WM_TIMER"},
        {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
        {WM_USER, "WM_USER"},
        {WM_USER + 200, "WM_USER+200"},
        {EM_LIMITTEXT, "WM_USER+21"},
        {0x7FFF, "WM_USER+31743"},
        {0x0120, "288"},
        {0xC000, "49152"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_name(c.msg), c.name) << c.msg;

    EXPECT_EQ(message_filter_name(0), "0") << "no filter";
    EXPECT_EQ(message_filter_name(WM_MOUSEFIRST), "WM_MOUSEFIRST");
    EXPECT_EQ(message_filter_name(WM_KEYLAST), "WM_KEYLAST");
    EXPECT_EQ(message_filter_name(WM_CLOSE), "WM_CLOSE");
}

TEST(TraceLines, ACallStillRunningAtTheEndIsWrittenWithItsArguments) {
    std::vector<std::string> lines;
    tav::trace::capture(&lines);
    {
        tav::trace::Call outer("DialogBox");
        outer.num(1).str("DLG_ENTERPASSWORD").num(16).raw("<proc>");
        {
            const tav::trace::ModuleScope dialog_procedure;  // the module's code runs again
            tav::trace::Call inner("PostMessage");
            inner.num(16).message(WM_USER + 200).num(0).num(0);
            inner.ret(1);
        }
        // The run ends here, inside the dialog: the end of a run writes out what it has.
        tav::trace::flush();
        outer.ret(0);
    }
    {
        tav::trace::Call after("PeekMessage");
        after.raw("{}").num(16).message_filter(WM_KEYFIRST).message_filter(WM_KEYLAST);
        after.ret(0);
    }
    tav::trace::close();
    const std::vector<std::string> expected = {
        "DialogBox(1, \"DLG_ENTERPASSWORD\", 16, <proc>) = <running>",
        "PostMessage(16, WM_USER+200, 0, 0) = 1",
        "PeekMessage({}, 16, WM_KEYFIRST, WM_KEYLAST) = 0",
    };
    EXPECT_EQ(lines, expected) << "the outer call is not written a second time when it returns";
}

}  // namespace
