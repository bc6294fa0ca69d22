// Buffers of shared memory that the compositor maps too (wl_shm, XRGB8888, which is our
// 0x00RRGGBB), for the saver's screens and the dialogs' windows: each is written by us with the
// bands that changed since it was last written, then handed to the compositor until it
// releases it. On a scaled output each source pixel is a block of scale x scale device pixels
// of the buffer, which the surface's buffer scale shows as one logical pixel again.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/dirty_area.h"
#include "base/geometry.h"

namespace tav::display::wayland {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;  // our mapping of it, when we write it
    size_t bytes = 0;
    int width = 0;  // its source's size; the buffer has `scale` times as many pixels each way
    int height = 0;
    int scale = 1;
    bool busy = false;           // held by the compositor until it releases it
    uint64_t busy_since_us = 0;  // when it was handed to the compositor
    DirtyArea stale;             // what changed in its source since this buffer was last written
};

// The most bytes that one buffer may have: wl_shm takes a pool's size as a signed 32-bit number.
constexpr uint64_t kMaxBufferBytes = INT32_MAX;
// The bytes of a buffer of this size, counted in 64 bits.
uint64_t buffer_bytes(int width, int height);
// Why a buffer of this size cannot be made at all, in words for the user ("" when it can):
// no pixels, or more than kMaxBufferBytes.
std::string buffer_size_refused(int width, int height);

// The largest scale that a buffer is made for; an output that claims more is shown at this.
constexpr int kMaxScale = 16;

// A buffer for a source of this size at this scale, black at first; false (and `out` empty)
// when its size is refused or the memory cannot be had.
bool make_buffer(wl_shm* shm, int width, int height, ShmBuffer* out, int scale = 1);
void free_buffer(ShmBuffer* b);
// A buffer of this size and scale, made anew when it has another; false (and `b` empty) as
// make_buffer.
bool size_buffer(wl_shm* shm, int width, int height, ShmBuffer* b, int scale = 1);
// A buffer that the compositor has held this long is taken as lost to it: one that stops
// releasing buffers must not freeze the picture.
constexpr uint64_t kHeldTooLongUs = 500000;

// Of two buffers of this size and scale, the one to write now: one that the compositor does not
// hold (made where missing), else one that it has held too long, made anew; nullptr when both are
// held, neither for too long, or none can be made.
ShmBuffer* writable_buffer(wl_shm* shm, ShmBuffer (&buffers)[2], int width, int height,
                           uint64_t now_us, int scale = 1);
// The buffer is handed to the compositor at `now_us`.
void hand_over(ShmBuffer* b, uint64_t now_us);

// Brings the buffer up to date with its source (`width` pixels a row, `height` rows), whose
// top left corner lies at `at` of the buffer: the bands that changed since it was last written
// (in the buffer's own pixels), each source pixel as a block of scale x scale. What lies
// outside the source stays as it was.
void copy_stale(ShmBuffer* b, const uint32_t* source, int width, int height, Point at = {});

}  // namespace tav::display::wayland
