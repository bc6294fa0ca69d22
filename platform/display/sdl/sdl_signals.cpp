/*
 * Puts a handler in front of SDL's for the quit signals, and can have SIGPIPE ignored between two
 * calls. watch_signals() saves SDL's handlers in g_watch, note_signal() records the number and
 * passes the signal on to them, and unwatch_signals() puts them back. The number stays in g_signal
 * after that, so quit_status() can still be asked once the handlers are gone.
 */
#include "display/sdl/sdl_signals.h"

#include <csignal>

#include "display/quit_signals.h"
#include "display/quit_watchdog.h"

namespace tav::display::sdl {
namespace {

struct Watch {
    bool installed = false;
    struct sigaction previous {};
};

// Entry i belongs to kQuitSignals[i].
Watch g_watch[2];
Watch g_pipe;
volatile sig_atomic_t g_signal = 0;

// The number is stored before SDL's handler runs, so quit_status() already knows it when the quit
// event is handled. A later signal overwrites an earlier one.
void note_signal(int signal_number) {
    g_signal = signal_number;
    quit_signal_came(signal_number);
    // SDL's own handler queues the quit event.
    for (size_t i = 0; i < 2; ++i) {
        if (kQuitSignals[i] != signal_number) continue;
        const struct sigaction& previous = g_watch[i].previous;
        if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
            previous.sa_handler(signal_number);
    }
}

}  // namespace

void watch_signals() {
    g_signal = 0;
    start_quit_watchdog();
    for (size_t i = 0; i < 2; ++i) {
        struct sigaction current {};
        sigaction(kQuitSignals[i], nullptr, &current);
        // Only a signal that SDL took over is watched: an ignored one stays ignored.
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler == SIG_DFL ||
            current.sa_handler == SIG_IGN)
            continue;
        g_watch[i].installed = take_quit_signal(kQuitSignals[i], note_signal, &g_watch[i].previous);
    }
}

void unwatch_signals() {
    for (size_t i = 0; i < 2; ++i) {
        if (!g_watch[i].installed) continue;
        struct sigaction current {};
        sigaction(kQuitSignals[i], nullptr, &current);
        // SDL's handler puts itself back once it has run; then there is nothing to undo.
        if (current.sa_handler == note_signal)
            sigaction(kQuitSignals[i], &g_watch[i].previous, nullptr);
        g_watch[i].installed = false;
    }
}

// SIGINT is 2 and gives 130; SIGTERM is 15 and gives 143.
int quit_status() { return g_signal ? 128 + g_signal : 0; }

void ignore_broken_pipes() {
    if (g_pipe.installed) return;
    struct sigaction current {};
    sigaction(SIGPIPE, nullptr, &current);
    // Only the default action is replaced. Otherwise `installed` stays false, and
    // restore_broken_pipes() then leaves the process's own setting alone.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    g_pipe.installed = sigaction(SIGPIPE, &ignore, &g_pipe.previous) == 0;
}

void restore_broken_pipes() {
    if (!g_pipe.installed) return;
    sigaction(SIGPIPE, &g_pipe.previous, nullptr);
    g_pipe.installed = false;
}

}  // namespace tav::display::sdl
