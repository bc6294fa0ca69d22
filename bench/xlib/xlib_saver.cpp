// The yardstick for the real screen: the saver's picture drawn the plain X11 way, by the X
// server itself. A full-screen window; 17 corners that start anywhere and move by the saver's
// rule (2 or 3 pixels across and 1 or 2 down a tick, turning back at the edges); every tick the
// even-odd polygon filled white with XFillPolygon and outlined black with XDrawLines, the
// screen wiped black every thousandth tick. Ticks come from an absolute clock at SPEED a second.
// The corners come from the saver's generator (the program's rand, linked in) seeded as the
// saver seeds it, with the low 16 bits of the start time: given the saver's --time, the two draw
// the same polygons.
//
//   tavelo_xlib_saver SPEED [START_TIME]      START_TIME: seconds since 1970, default now
//
// Runs until SIGTERM or SIGINT, then prints "ticks N" and the seconds it ran.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kCorners = 17;
constexpr int kWipeInterval = 1000;

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

struct Corner {
    int x, y, dx, dy;
};

void bounce(int* position, int* velocity, int limit) {
    if (*position > limit - 1 || *position < 1) {
        *velocity = -*velocity;
        *position += *velocity;
    }
}

timespec add_ns(timespec t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
    return t;
}

double seconds_since(const timespec& start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    const int speed = argc > 1 ? std::atoi(argv[1]) : 100;
    const long long start_time = argc > 2 ? std::atoll(argv[2]) : (long long)std::time(nullptr);
    Display* display = XOpenDisplay(nullptr);
    if (!display || speed < 1) {
        std::fprintf(stderr, "usage: tavelo_xlib_saver SPEED (with DISPLAY set)\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    const Window window = XCreateWindow(
        display, RootWindow(display, screen), 0, 0, unsigned(width), unsigned(height), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display, window, "Xlib yardstick");
    XMapRaised(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetFillRule(display, gc, EvenOddRule);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);

    std::srand(unsigned(start_time & 0xFFFF));
    Corner corners[kCorners];
    for (Corner& c : corners) {
        c = {7 + std::rand() % (width - 9), 7 + std::rand() % (height - 9), 2 + std::rand() % 2,
             2 - std::rand() % 2};
    }
    XPoint points[kCorners + 1];
    timespec start, next;
    clock_gettime(CLOCK_MONOTONIC, &start);
    next = start;
    long ticks = 0;
    while (!g_stop) {
        for (int i = 0; i < kCorners; ++i) {
            Corner& c = corners[i];
            c.x += c.dx;
            c.y += c.dy;
            bounce(&c.x, &c.dx, width);
            bounce(&c.y, &c.dy, height);
            points[i] = {short(c.x), short(c.y)};
        }
        points[kCorners] = points[0];
        XSetForeground(display, gc, WhitePixel(display, screen));
        XFillPolygon(display, window, gc, points, kCorners, Complex, CoordModeOrigin);
        XSetForeground(display, gc, BlackPixel(display, screen));
        XDrawLines(display, window, gc, points, kCorners + 1, CoordModeOrigin);
        if (++ticks % kWipeInterval == 0) {
            XFillRectangle(display, window, gc, 0, 0, unsigned(width), unsigned(height));
        }
        XFlush(display);
        next = add_ns(next, 1000000000L / speed);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    std::printf("ticks %ld seconds %.3f\n", ticks, seconds_since(start));
    XCloseDisplay(display);
    return 0;
}
