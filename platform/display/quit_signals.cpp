/*
 * Queries a signal's current action first and replaces it only if that is not SIG_IGN.
 */
#include "display/quit_signals.h"

namespace tav::display {

bool take_quit_signal(int number, void (*handler)(int), struct sigaction* previous) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0) return false;
    // sa_handler is meaningful only without SA_SIGINFO, as it may share storage with sa_sigaction.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) return false;
    struct sigaction mine {};
    mine.sa_handler = handler;
    mine.sa_flags = SA_RESTART;
    sigemptyset(&mine.sa_mask);
    return sigaction(number, &mine, previous) == 0;
}

}  // namespace tav::display
