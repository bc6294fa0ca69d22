// MakeProcInstance and FreeProcInstance. On 16-bit Windows a procedure instance is a small thunk
// that loads the instance's data segment before it jumps to the procedure; in a flat address
// space there is no segment to load, so the procedure serves as its own instance.
//
// The trace shows a procedure as "<proc>" (or NULL), as every platform call does: its address
// changes from build to build and run to run.

#include "base/trace.h"
#include "winapi.h"

using namespace tav;

namespace {

const char* shown_procedure(FARPROC procedure) { return procedure ? "<proc>" : "NULL"; }

}  // namespace

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance) {
    trace::Call t("MakeProcInstance");
    t.raw(shown_procedure(lpProc)).num(hInstance);
    t.ret_raw(shown_procedure(lpProc));
    return lpProc;
}

void FreeProcInstance(FARPROC lpProc) {
    trace::Call t("FreeProcInstance");
    t.raw(shown_procedure(lpProc));
}
