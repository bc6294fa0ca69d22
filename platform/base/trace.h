// The call trace: one line for every platform call that the module makes, in the order in which
// the calls were made, as Name(arg, arg, ...) = result. Calls that the platform makes itself
// (a control painting, the dialog manager sending messages) are not module calls and are not
// written; a call from the module that the platform makes on the module's behalf while it runs
// module code again (a window procedure, a dialog procedure) is written again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry.h"

namespace tav::trace {

// Starts writing to `path`; false when the file cannot be created. A pipe without a reader
// fails at once instead of waiting for one.
bool open_file(const std::string& path);
// Tests: collect finished lines in memory instead of a file.
void capture(std::vector<std::string>* lines);
// Writes out every pending line, finished or not (a run that ends inside a call).
void flush();
void close();
bool enabled();
// When lines could not be written to the trace file (a full disk, a device that refuses them),
// writes one line saying so to standard error and returns true. The trace stops at the first
// failed write; a run whose trace was lost ends with status 2.
bool report_failure();

// Tests: `observer` hears the name of every module call as the call starts, whether or not
// lines are written, and without the cost of formatting them; for runs of millions of calls.
// Null stops it.
using Observer = void (*)(const char* name);
void observe(Observer observer);

// One platform call. Construct it first thing in an API function; it records only when tracing
// is on and the caller is module code. Arguments are appended in order, the result last.
class Call {
public:
    explicit Call(const char* name);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    bool active() const { return slot_ >= 0; }

    Call& num(long long value);
    Call& str(const char* text);           // "text" with C escapes, or NULL
    Call& secret(const char* text);        // one * per character, or NULL
    Call& points(const void* pts, int n);  // [(x,y), ...] of 16-bit POINTs
    Call& point(int x, int y);             // (x,y)
    Call& raw(const std::string& text);    // already formatted
    Call& resource(const char* name);      // a resource name, or the number MAKEINTRESOURCE made
    Call& message(unsigned msg);           // a message by name: WM_CLOSE, WM_USER+200, or 49152
    Call& message_filter(unsigned bound);  // a bound of a message filter: 0 or a message

    // Records the result and hands it back, so that an API function can end `return t.ret(v);`.
    template <class T>
    T ret(T value) {
        if (active()) set_result(std::to_string(static_cast<long long>(value)));
        return value;
    }
    void ret_raw(const std::string& text) {
        if (active()) set_result(text);
    }

private:
    void sep();
    void set_result(const std::string& text);
    // The call's line so far: its name and the arguments recorded.
    std::string& line();

    int slot_ = -1;
    uint64_t generation_ = 0;
    int depth_on_entry_ = 0;
    std::string result_;
    bool has_result_ = false;
    int args_ = 0;
};

// Marks a call from the platform into module code (window, dialog and timer procedures): the
// platform calls that this code makes are module calls again.
class ModuleScope {
public:
    ModuleScope();
    ~ModuleScope();
    ModuleScope(const ModuleScope&) = delete;
    ModuleScope& operator=(const ModuleScope&) = delete;

private:
    int saved_depth_;
};

std::string quote(const char* text);
std::string mask(const char* text);

}  // namespace tav::trace
