// Days of running, in minutes: ten million ticks of the saver in this process, long enough for
// the 16-bit tick counter to wrap more than 150 times. The module's platform calls are watched
// through the trace's observer, which costs next to nothing, so that nothing of the run is
// stored but what the checks need.
//
// TAVELO_SOAK_TICKS sets another number of ticks. The sanitizer build runs a tenth of them
// (still past fifteen wraps) unless told otherwise: unoptimised and checked, a tick there takes
// some twenty times as long, and ten million would take a quarter of an hour.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/polygon.h"
#include "base/trace.h"
#include "support/headless_platform.h"
#include "support/wipe_ticks.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count of the bytes that allocations hold; its header does not come
// with every compiler.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define TAVELO_SOAK_UNDER_ASAN 1
#endif

extern const tav::res::ResourceTable tavelo_module_resources;

namespace {

// A small screen keeps the rasteriser's share of a tick small; the corners' rules are the same.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr long kMillisecondsPerTick = 5;  // speed 200
// Memory is first measured once the run has settled, after this many wipes.
constexpr long kSettledWipes = 20;

long soak_ticks() {
    if (const char* text = std::getenv("TAVELO_SOAK_TICKS"); text && *text) {
        return std::strtol(text, nullptr, 10);
    }
#ifdef TAVELO_SOAK_UNDER_ASAN
    return 1'000'000;
#else
    return 10'000'000;
#endif
}

// Bytes that the program's allocations hold right now.
size_t heap_in_use() {
#ifdef TAVELO_SOAK_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Resident memory in bytes, read without allocating.
size_t resident_bytes() {
    char text[128] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    const char* resident = std::strchr(text, ' ');
    return resident ? std::strtoul(resident + 1, nullptr, 10) * static_cast<size_t>(::getpagesize())
                    : 0;
}

struct MemorySample {
    size_t heap = 0;
    size_t resident = 0;
};

// What the observer sees. It runs inside the module's calls, so it allocates nothing: the list
// of wipes has its room reserved before the run.
struct SoakRecord {
    long polygons = 0;
    long rectangles = 0;
    std::vector<long> wipes_at;  // the tick after which each wipe came, the first wipe not counted
    VERTEX speeds[NUM_VERTICES] = {};  // |dx| and |dy| of each corner at the first tick
    long first_stray_tick = 0;         // the first tick with a corner off its range or speed, or 0
    MemorySample settled;
    MemorySample last;
};

SoakRecord record;

bool corners_hold_their_ranges() {
    for (int i = 0; i < NUM_VERTICES; ++i) {
        const VERTEX& v = vertexTable[i];
        if (v.x < 1 || v.x > kWidth - 1 || v.y < 1 || v.y > kHeight - 1) return false;
        if (std::abs(v.dx) != record.speeds[i].dx || std::abs(v.dy) != record.speeds[i].dy) {
            return false;
        }
    }
    return true;
}

// A Polygon call: the corners have just been moved for this tick.
void on_polygon() {
    if (++record.polygons == 1) {
        for (int i = 0; i < NUM_VERTICES; ++i) {
            record.speeds[i].dx = static_cast<int16_t>(std::abs(vertexTable[i].dx));
            record.speeds[i].dy = static_cast<int16_t>(std::abs(vertexTable[i].dy));
        }
    }
    if (record.first_stray_tick == 0 && !corners_hold_their_ranges()) {
        record.first_stray_tick = record.polygons;
    }
}

// A Rectangle call: a wipe of the screen, the first one before any tick.
void on_rectangle() {
    if (record.rectangles++ == 0) return;
    if (record.wipes_at.size() < record.wipes_at.capacity()) {
        record.wipes_at.push_back(record.polygons);
    }
    const MemorySample now{heap_in_use(), resident_bytes()};
    if (static_cast<long>(record.wipes_at.size()) == kSettledWipes) record.settled = now;
    record.last = now;
}

void observe_call(const char* name) {
    if (std::strcmp(name, "Polygon") == 0) {
        on_polygon();
    } else if (std::strcmp(name, "Rectangle") == 0) {
        on_rectangle();
    }
}

}  // namespace

TEST(Soak, TenMillionTicksKeepMemoryFlatCornersInRangeAndWipesOnTheMultiplesOfAThousand) {
    const long ticks = soak_ticks();
    ASSERT_GT(ticks, 0) << "TAVELO_SOAK_TICKS must be a positive number";
    const std::vector<long> expected = tav::testing::wipe_ticks_up_to(ticks);
    ASSERT_GT(static_cast<long>(expected.size()), kSettledWipes) << "too short to measure memory";
    record.wipes_at.reserve(expected.size() + 16);

    tav::testing::HeadlessOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.resources = &tavelo_module_resources;
    tav::testing::HeadlessPlatform platform(
        "wait " + std::to_string(ticks * kMillisecondsPerTick) + "\nkey a\n", options);
    ASSERT_TRUE(platform.started()) << platform.error();
    platform.dir().write("windows/CONTROL.INI", "[Screen Saver.Tavelo]\r\nSpeed=200\r\n");

    tav::trace::observe(observe_call);
    const int status = platform.run_win_main(WinMain, "/s");
    tav::trace::observe(nullptr);

    EXPECT_EQ(status, 0);
    ASSERT_EQ(record.polygons, ticks) << "one polygon a tick";
    EXPECT_EQ(record.first_stray_tick, 0) << "a corner left its range or changed its speed";
    EXPECT_EQ(record.wipes_at, expected) << "wipes where the counter is a multiple of 1000";

    // A leak of one byte a tick would show as megabytes here.
    const long heap_growth =
        static_cast<long>(record.last.heap) - static_cast<long>(record.settled.heap);
    const long resident_growth =
        static_cast<long>(record.last.resident) - static_cast<long>(record.settled.resident);
    EXPECT_LE(heap_growth, 16 * 1024) << "heap in use grew over " << ticks << " ticks";
    EXPECT_LE(resident_growth, 1024 * 1024) << "resident memory grew over " << ticks << " ticks";
    RecordProperty("ticks", std::to_string(ticks));
    RecordProperty("heap_growth_bytes", std::to_string(heap_growth));
    RecordProperty("resident_growth_bytes", std::to_string(resident_growth));
}
