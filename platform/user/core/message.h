// The task's message queue. Posted messages (input included) come first, in order; then the
// quit message; then WM_PAINT for a window that needs painting; then WM_TIMER. Only when none of
// these is there does the queue ask the display for the next event.
#pragma once

#include <functional>
#include <string>

#include "winapi.h"

namespace tav::user {

inline bool in_range(UINT msg, UINT min, UINT max) {
    return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

void post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// SendMessage's work without the trace: the window procedure called at once.
LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Puts a message at the head of the queue (the characters that TranslateMessage makes).
void post_first(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void remove_window_messages(HWND hwnd);
void remove_timer_messages(HWND hwnd, UINT id);
// Takes the next message matching the filter; waits for one when `wait` is set.
// Returns false without a message only when not waiting.
bool next_message(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait);
// Hands a message to its window's procedure (or its timer's procedure), as DispatchMessage does
// but without tracing it: the dialog loops' own dispatching is not a module call.
LRESULT dispatch(const MSG& msg);
// A loop of the platform's own, while a menu is open or a window is being moved: every message
// goes to `take` first, and the ones it passes on are dispatched. The loop ends when `take`
// says so, or at WM_QUIT, which is posted again for the loop outside.
enum class LoopStep { Used, Pass, End };
void run_platform_loop(const std::function<LoopStep(const MSG&)>& take);
// A message as the trace shows it: {hwnd, message, wParam, lParam}, the message by name.
std::string msg_text(const MSG& msg);
// Shows what was drawn on the display, when anything changed.
void present_if_dirty();
// True while the innermost window procedure call came from SendMessage.
bool in_send_message();
void reset_queue();

}  // namespace tav::user
