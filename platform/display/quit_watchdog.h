// The end that SIGINT and SIGTERM ask for, bounded in time. A quit signal ends the run through
// the platform's orderly end, which still talks to the display server (windows destroyed,
// requests flushed). A server that is stopped, slow or gone must not hold that end: once a quit
// signal has come, the process ends by itself with 128 + the signal as its status if the
// orderly end has not ended it within kQuitGraceMs. An idle runner that sends SIGTERM expects
// the saver gone whatever state its server is in.
#pragma once

namespace tav::display {

constexpr int kQuitGraceMs = 800;

// Starts the thread that waits for a quit signal (once in the process's life; later calls do
// nothing). Call before the signal handlers that report to it are installed.
void start_quit_watchdog();

// From a quit signal's handler: async-signal-safe. The first signal's number is the status's.
void quit_signal_came(int signal_number);

}  // namespace tav::display
