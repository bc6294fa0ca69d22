#include "msg_log.h"

#include <sstream>

namespace tavtest {
namespace {

int g_defwinproc_depth = 0;

std::string describe(const Logged& m) {
    std::ostringstream s;
    s << message_name(m.message) << (m.was_sent ? " sent" : " posted") << " wp=" << m.wp
      << " lp=" << m.lp << (m.in_defwinproc ? " defwinproc" : "");
    return s.str();
}

std::string describe(const Expected& e) {
    std::ostringstream s;
    s << message_name(e.message);
    if (e.flags & sent) s << " sent";
    if (e.flags & posted) s << " posted";
    if (e.flags & wparam) s << " wp=" << e.wp;
    if (e.flags & lparam) s << " lp=" << e.lp;
    if (e.flags & defwinproc) s << " defwinproc";
    if (e.flags & optional) s << " (optional)";
    return s.str();
}

bool same(const Logged& m, const Expected& e) {
    if (m.message != e.message) return false;
    if ((e.flags & sent) && !m.was_sent) return false;
    if ((e.flags & posted) && m.was_sent) return false;
    if ((e.flags & wparam) && m.wp != e.wp) return false;
    if ((e.flags & lparam) && m.lp != e.lp) return false;
    if (((e.flags & defwinproc) != 0) != m.in_defwinproc) return false;
    return true;
}

}  // namespace

std::vector<Logged> MessageLog::of(HWND hwnd) const {
    std::vector<Logged> out;
    for (const Logged& l : entries_)
        if (l.hwnd == hwnd) out.push_back(l);
    return out;
}

MessageLog& message_log() {
    static MessageLog log;
    return log;
}

LRESULT CALLBACK logging_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    message_log().add({hwnd, msg, wp, lp, InSendMessage() != FALSE, g_defwinproc_depth > 0});
    ++g_defwinproc_depth;
    LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
    --g_defwinproc_depth;
    return r;
}

const char* register_logging_class(const char* name, HBRUSH background) {
    WNDCLASS wc{};
    wc.lpfnWndProc = logging_window_proc;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClass(&wc);
    return name;
}

std::string message_name(UINT msg) {
    switch (msg) {
#define NAME(m) \
    case m: return #m;
        NAME(WM_CREATE) NAME(WM_DESTROY) NAME(WM_MOVE) NAME(WM_SIZE) NAME(WM_ACTIVATE)
        NAME(WM_SETFOCUS) NAME(WM_KILLFOCUS) NAME(WM_ENABLE) NAME(WM_SETTEXT) NAME(WM_GETTEXT)
        NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_QUIT) NAME(WM_ERASEBKGND) NAME(WM_SHOWWINDOW)
        NAME(WM_ACTIVATEAPP) NAME(WM_NCCREATE) NAME(WM_NCDESTROY) NAME(WM_NCACTIVATE)
        NAME(WM_KEYDOWN) NAME(WM_KEYUP) NAME(WM_CHAR) NAME(WM_SYSKEYDOWN) NAME(WM_SYSKEYUP)
        NAME(WM_SYSCHAR) NAME(WM_COMMAND) NAME(WM_SYSCOMMAND) NAME(WM_TIMER) NAME(WM_HSCROLL)
        NAME(WM_MOUSEMOVE) NAME(WM_LBUTTONDOWN) NAME(WM_LBUTTONUP) NAME(WM_RBUTTONDOWN)
        NAME(WM_RBUTTONUP) NAME(WM_MBUTTONDOWN) NAME(WM_MBUTTONUP) NAME(WM_INITDIALOG)
        NAME(WM_GETDLGCODE) NAME(WM_SETFONT)
#undef NAME
        default: {
            std::ostringstream s;
            s << "0x" << std::hex << msg;
            return s.str();
        }
    }
}

testing::AssertionResult sequence_matches(const std::vector<Logged>& got,
                                          const std::vector<Expected>& expected) {
    std::ostringstream diff;
    bool ok = true;
    size_t g = 0, e = 0;
    while (e < expected.size() || g < got.size()) {
        if (e < expected.size() && g < got.size() && same(got[g], expected[e])) {
            ++g, ++e;
            continue;
        }
        if (e < expected.size() && (expected[e].flags & optional)) {
            ++e;
            continue;
        }
        ok = false;
        diff << "  [" << g << "] ";
        if (e < expected.size() && g < got.size()) {
            diff << "expected " << describe(expected[e]) << ", got " << describe(got[g]) << "\n";
            ++g, ++e;
        } else if (e < expected.size()) {
            diff << "expected " << describe(expected[e]) << ", got nothing\n";
            ++e;
        } else {
            diff << "unexpected " << describe(got[g]) << "\n";
            ++g;
        }
    }
    if (ok) return testing::AssertionSuccess();
    std::ostringstream all;
    all << "message sequence differs:\n" << diff.str() << "whole sequence received:\n";
    for (size_t i = 0; i < got.size(); ++i) all << "  " << i << ": " << describe(got[i]) << "\n";
    return testing::AssertionFailure() << all.str();
}

}  // namespace tavtest
