// SIGINT and SIGTERM, which every display turns into its orderly end (a Quit event with the
// status 128 + the signal). One rule for all of them: a quit signal that the process was started
// with ignored (SIGINT in a background job, `trap "" INT` in a script) stays ignored, as a shell
// expects of its jobs.
#pragma once

#include <csignal>

namespace tav::display {

inline constexpr int kQuitSignals[] = {SIGINT, SIGTERM};

// Installs `handler` for `number` unless the signal is ignored now; keeps what was there in
// `previous`. True when the handler was installed.
bool take_quit_signal(int number, void (*handler)(int), struct sigaction* previous);

}  // namespace tav::display
