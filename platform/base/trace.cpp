#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/int_pointer.h"
#include "message_names.h"

namespace tav::trace {
namespace {

// A line of a call, written into as the call records its arguments and its result.
struct PendingLine {
    std::string text;
    bool finished = false;  // the call has returned
};

struct State {
    FILE* file = nullptr;
    std::string path;
    int write_error = 0;  // the errno of the first failed write; 0 while none failed
    bool failure_reported = false;
    std::vector<std::string>* captured = nullptr;
    std::vector<PendingLine> pending;  // lines in call order; some still waiting for a result
    uint64_t generation = 0;           // counts the times that pending lines were written out
    int open_calls = 0;
    int platform_depth = 0;  // > 0 while platform code runs on the module's behalf
    Observer observer = nullptr;
    bool atexit_registered = false;
};

// Never destroyed, so that the flush at exit always finds it.
State& state() {
    static State& s = *new State;
    return s;
}

void emit(const std::string& line) {
    State& s = state();
    if (s.captured) s.captured->push_back(line);
    if (s.file) {
        std::fputs(line.c_str(), s.file);
        std::fputc('\n', s.file);
    }
}

// Closes the trace file. `reason` is the errno of a failed write, or 0; the first reason that
// a write or the close gave is kept for report_failure().
void close_file(int reason) {
    State& s = state();
    if (!s.file) return;
    if (std::fclose(s.file) != 0 && reason == 0) reason = errno ? errno : EIO;
    if (s.write_error == 0) s.write_error = reason;
    s.file = nullptr;
}

// A call that had not returned when its line was written out (the run ended inside it) shows
// the arguments it was given and, in place of a result, that it was still running.
void emit_pending() {
    State& s = state();
    for (const PendingLine& line : s.pending)
        emit(line.finished ? line.text : line.text + ") = <running>");
    s.pending.clear();
    ++s.generation;
    if (s.file && (std::fflush(s.file) != 0 || std::ferror(s.file))) {
        close_file(errno ? errno : EIO);
    }
}

void register_exit_flush() {
    State& s = state();
    if (!s.atexit_registered) {
        std::atexit([] { flush(); });
        s.atexit_registered = true;
    }
}

}  // namespace

bool open_file(const std::string& path) {
    State& s = state();
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(path.c_str(), kFlags, 0666);
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    FILE* f =
        flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? ::fdopen(fd, "w") : nullptr;
    if (!f) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return false;
    }
    close_file(0);
    s.file = f;
    s.path = path;
    s.write_error = 0;
    s.failure_reported = false;
    register_exit_flush();
    return true;
}

void capture(std::vector<std::string>* lines) {
    state().captured = lines;
    register_exit_flush();
}

void flush() { emit_pending(); }

void close() {
    State& s = state();
    emit_pending();
    close_file(0);
    s.captured = nullptr;
}

bool report_failure() {
    State& s = state();
    emit_pending();
    if (s.write_error == 0) return false;
    if (!s.failure_reported) {
        std::fprintf(stderr, "tavelo: %s\n",
                     diag::printable("cannot write trace file " + diag::quoted(s.path) + ": " +
                                     std::strerror(s.write_error) + "; the trace is incomplete")
                         .c_str());
        s.failure_reported = true;
    }
    return true;
}

void observe(Observer observer) { state().observer = observer; }

bool enabled() {
    const State& s = state();
    return s.file != nullptr || s.captured != nullptr;
}

Call::Call(const char* name) {
    State& s = state();
    depth_on_entry_ = s.platform_depth++;
    if (depth_on_entry_ != 0) return;
    if (s.observer) s.observer(name);
    if (!enabled()) return;
    slot_ = static_cast<int>(s.pending.size());
    generation_ = s.generation;
    s.pending.push_back({std::string(name) + '(', false});
    ++s.open_calls;
}

Call::~Call() {
    State& s = state();
    s.platform_depth = depth_on_entry_;
    if (!active()) return;
    // A line written out early (the run ending inside this call) is not written again.
    if (generation_ == s.generation) {
        PendingLine& own = s.pending[static_cast<size_t>(slot_)];
        own.text += ')';
        if (has_result_) own.text += " = " + result_;
        own.finished = true;
    }
    if (--s.open_calls == 0) emit_pending();
}

std::string& Call::line() {
    static std::string discarded;  // a line that was written out early takes nothing more
    State& s = state();
    return generation_ == s.generation ? s.pending[static_cast<size_t>(slot_)].text : discarded;
}

void Call::sep() {
    if (args_++ > 0) line() += ", ";
}

Call& Call::num(long long value) {
    if (active()) {
        sep();
        line() += std::to_string(value);
    }
    return *this;
}

Call& Call::str(const char* text) {
    if (active()) {
        sep();
        line() += quote(text);
    }
    return *this;
}

Call& Call::secret(const char* text) {
    if (active()) {
        sep();
        line() += text ? "\"" + mask(text) + "\"" : "NULL";
    }
    return *this;
}

Call& Call::points(const void* pts, int n) {
    if (!active()) return *this;
    sep();
    if (!pts) {
        line() += "NULL";
        return *this;
    }
    const int16_t* p = static_cast<const int16_t*>(pts);
    line() += '[';
    for (int i = 0; i < n; ++i) {
        if (i) line() += ", ";
        line() += '(' + std::to_string(p[2 * i]) + ',' + std::to_string(p[2 * i + 1]) + ')';
    }
    line() += ']';
    return *this;
}

Call& Call::point(int x, int y) {
    if (active()) {
        sep();
        line() += '(' + std::to_string(x) + ',' + std::to_string(y) + ')';
    }
    return *this;
}

Call& Call::raw(const std::string& text) {
    if (active()) {
        sep();
        line() += text;
    }
    return *this;
}

Call& Call::message(unsigned msg) {
    if (active()) {
        sep();
        line() += message_name(msg);
    }
    return *this;
}

Call& Call::message_filter(unsigned bound) {
    if (active()) {
        sep();
        line() += message_filter_name(bound);
    }
    return *this;
}

Call& Call::resource(const char* name) {
    uint16_t number = 0;
    if (base::resource_number(name, &number)) return num(number);
    return str(name);
}

void Call::set_result(const std::string& text) {
    result_ = text;
    has_result_ = true;
}

ModuleScope::ModuleScope() : saved_depth_(state().platform_depth) { state().platform_depth = 0; }

ModuleScope::~ModuleScope() { state().platform_depth = saved_depth_; }

std::string quote(const char* text) {
    if (!text) return "NULL";
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        switch (*p) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (*p < 0x20 || *p >= 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\%03o", *p);
                    out += buf;
                } else {
                    out += static_cast<char>(*p);
                }
        }
    }
    return out + "\"";
}

std::string mask(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) out += '*';
    return out;
}

}  // namespace tav::trace
