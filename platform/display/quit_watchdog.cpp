#include "display/quit_watchdog.h"

#ifndef __EMSCRIPTEN__

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tav::display {
namespace {

sem_t g_came;
std::atomic<int> g_signal{0};
std::atomic<bool> g_started{false};
std::atomic<bool> g_watching{false};  // the thread waits

void* watch(void*) {
    while (sem_wait(&g_came) != 0 && errno == EINTR) {}
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += static_cast<long>(kQuitGraceMs % 1000) * 1000000L;
    until.tv_sec += kQuitGraceMs / 1000 + until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
    // The orderly end is stuck (in a call to the display server, most likely): nothing of the
    // process may run on, not even the handlers of exit, which could wait the same way.
    _exit(128 + g_signal.load());
}

}  // namespace

void start_quit_watchdog() {
    if (g_started.exchange(true)) return;
    if (sem_init(&g_came, 0, 0) != 0) return;
    // The signals go to the other threads: this one only waits.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, watch, nullptr) == 0) {
        pthread_detach(thread);
        g_watching = true;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void quit_signal_came(int signal_number) {
    if (!g_watching.load()) return;
    int none = 0;
    if (g_signal.compare_exchange_strong(none, signal_number)) sem_post(&g_came);
}

}  // namespace tav::display

#else

namespace tav::display {

// The page has no signals.
void start_quit_watchdog() {}
void quit_signal_came(int) {}

}  // namespace tav::display

#endif
