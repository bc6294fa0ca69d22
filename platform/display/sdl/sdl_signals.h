// SIGINT and SIGTERM under the SDL display. SDL turns them into its quit event, which the
// platform handles between two messages, so that nothing the module does (a profile being
// written) is cut off half way; here the signal's number is noted on its way, so that the run
// can end with the status 128 + signal that a shell expects of a process ended by it. A signal
// that the process was started with ignored (SIGINT in a background job) stays ignored.
#pragma once

namespace tav::display::sdl {

// Call after SDL has installed its handlers.
void watch_signals();
// Puts SDL's handlers back; call before SDL shuts down, so that it can remove them.
void unwatch_signals();
// 128 + the signal that asked the process to end, 0 when none did.
int quit_status();

// While the screen is open, a write to the display's connection after the server has gone
// fails with EPIPE instead of killing the process with SIGPIPE, so that the connection's own
// error path ends the run with a status (a read usually sees the end first, but not always).
// A process started with SIGPIPE caught keeps its handler.
void ignore_broken_pipes();
void restore_broken_pipes();

}  // namespace tav::display::sdl
