/*
 * Keeps a process-wide record of the messages that a window procedure receives and compares such a
 * record with a table. Each message is logged before DefWindowProc gets it, so the messages which
 * that call causes stand after it in the log. Entries pile up until clear() is called.
 */
#include "msg_log.h"

#include <sstream>

#include "base/message_names.h"

namespace tav::testing {
namespace {

// A count and not a flag, because the procedure is entered again from within DefWindowProc: when
// the inner call returns, the outer one is still inside and its further messages must be marked
// too.
int g_defwinproc_depth = 0;

std::string describe(const Logged& m) {
    std::ostringstream s;
    s << tav::trace::message_name(m.message) << (m.was_sent ? " sent" : " posted") << " wp=" << m.wp
      << " lp=" << m.lp << (m.in_defwinproc ? " defwinproc" : "");
    return s.str();
}

std::string describe(const Expected& e) {
    std::ostringstream s;
    s << tav::trace::message_name(e.message);
    if (e.flags & sent) s << " sent";
    if (e.flags & posted) s << " posted";
    if (e.flags & wparam) s << " wp=" << e.wp;
    if (e.flags & lparam) s << " lp=" << e.lp;
    if (e.flags & defwinproc) s << " defwinproc";
    if (e.flags & optional) s << " (optional)";
    return s.str();
}

// Send kind and parameters are compared when their flag asks for it, but the defwinproc flag
// counts both ways: an entry without it does not match a message that arrived during default
// processing.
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
    // The depth is read before it is raised, so a message is marked by what surrounds it and not
    // by its own default processing.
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

::testing::AssertionResult sequence_matches(const std::vector<Logged>& got,
                                            const std::vector<Expected>& expected) {
    std::ostringstream diff;
    bool ok = true;
    size_t g = 0, e = 0;
    while (e < expected.size() || g < got.size()) {
        if (e < expected.size() && g < got.size() && same(got[g], expected[e])) {
            ++g, ++e;
            continue;
        }
        // An optional entry that does not fit is passed over while the received message stays.
        // With A, B (optional), C expected and A, C received, B is skipped and C then matches.
        if (e < expected.size() && (expected[e].flags & optional)) {
            ++e;
            continue;
        }
        ok = false;
        diff << "  [" << g << "] ";
        if (e < expected.size() && g < got.size()) {
            diff << "expected " << describe(expected[e]) << ", got " << describe(got[g]) << "\n";
            // Both sides move on after a mismatch, without realigning. If A, B, C is expected and
            // A, C arrives, the diff shows B against C and then C against nothing, which is why
            // the whole sequence is printed as well.
            ++g, ++e;
        } else if (e < expected.size()) {
            diff << "expected " << describe(expected[e]) << ", got nothing\n";
            ++e;
        } else {
            diff << "unexpected " << describe(got[g]) << "\n";
            ++g;
        }
    }
    if (ok) return ::testing::AssertionSuccess();
    std::ostringstream all;
    all << "message sequence differs:\n" << diff.str() << "whole sequence received:\n";
    for (size_t i = 0; i < got.size(); ++i) all << "  " << i << ": " << describe(got[i]) << "\n";
    return ::testing::AssertionFailure() << all.str();
}

}  // namespace tav::testing
