// Procedure instances: the procedure is its own instance, and the trace shows it by a token
// that does not depend on where the procedure lies in memory.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/trace.h"
#include "winapi.h"

namespace {

BOOL CALLBACK FirstProc(HWND, UINT, WPARAM, LPARAM) { return TRUE; }
BOOL CALLBACK SecondProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

FARPROC as_farproc(DLGPROC proc) { return reinterpret_cast<FARPROC>(proc); }

TEST(ProcInstance, IsTheProcedureItselfAndTracesAsAToken) {
    std::vector<std::string> lines;
    tav::trace::capture(&lines);
    const FARPROC first = MakeProcInstance(as_farproc(FirstProc), 1);
    const FARPROC second = MakeProcInstance(as_farproc(SecondProc), 0x100);
    FreeProcInstance(first);
    FreeProcInstance(nullptr);
    tav::trace::close();

    EXPECT_EQ(reinterpret_cast<DLGPROC>(first), &FirstProc);
    EXPECT_EQ(reinterpret_cast<DLGPROC>(first)(0, 0, 0, 0), TRUE);
    EXPECT_EQ(reinterpret_cast<DLGPROC>(second), &SecondProc);
    const std::vector<std::string> expected = {
        "MakeProcInstance(<proc>, 1) = <proc>",
        "MakeProcInstance(<proc>, 256) = <proc>",
        "FreeProcInstance(<proc>)",
        "FreeProcInstance(NULL)",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
