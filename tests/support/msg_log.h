// Message-sequence testing: a logging window procedure records every message it receives, and
// a test compares the record with a table of expected messages. On a mismatch the comparison
// prints an indexed diff of both sequences.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winapi.h"

namespace tav::testing {

enum MessageFlags {
    sent = 1,         // arrived through SendMessage (or a send that the platform made)
    posted = 2,       // arrived through DispatchMessage
    wparam = 4,       // compare wParam
    lparam = 8,       // compare lParam
    defwinproc = 16,  // arrived while the window procedure was inside DefWindowProc
    optional = 32,    // may be missing
};

struct Expected {
    UINT message;
    int flags;
    WPARAM wp = 0;
    LPARAM lp = 0;
};

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wp;
    LPARAM lp;
    bool was_sent;
    bool in_defwinproc;
};

class MessageLog {
public:
    void clear() { entries_.clear(); }
    void add(const Logged& entry) { entries_.push_back(entry); }
    const std::vector<Logged>& entries() const { return entries_; }
    // Only the messages of one window.
    std::vector<Logged> of(HWND hwnd) const;

private:
    std::vector<Logged> entries_;
};

MessageLog& message_log();

// A window procedure that logs every message and hands it to DefWindowProc, marking messages
// that arrive meanwhile as coming from the default processing.
LRESULT CALLBACK logging_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Registers a class with logging_window_proc; its name is returned.
const char* register_logging_class(const char* name = "TavTestLog", HBRUSH background = 0);

::testing::AssertionResult sequence_matches(const std::vector<Logged>& got,
                                            const std::vector<Expected>& expected);

#define EXPECT_SEQUENCE(got, expected, context) \
    EXPECT_TRUE(::tav::testing::sequence_matches(got, expected)) << "(" << context << ")"

}  // namespace tav::testing
