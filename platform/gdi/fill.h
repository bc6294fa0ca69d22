// Filling runs of pixels with one value, with the widest stores the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav::gdi {

// Sets n pixels from p on to one value, with the widest stores the processor has.
void fill_pixels(uint32_t* p, size_t n, uint32_t value);

// The same for a run that is not expected in the cache: its whole 64-byte lines go to memory
// without being read first. Their stores are ordered only by stream_fence(), which must come
// before anything else (another thread, the display) reads the pixels.
void stream_pixels(uint32_t* p, size_t n, uint32_t value);
void stream_fence();

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVELO_WIDE_FILL 1
// The vector fills that fill_pixels chooses between; the AVX2 one only where the processor
// has AVX2 (have_avx2).
void fill_pixels_sse2(uint32_t* p, size_t n, uint32_t value);
void fill_pixels_avx2(uint32_t* p, size_t n, uint32_t value);
void stream_pixels_sse2(uint32_t* p, size_t n, uint32_t value);
void stream_pixels_avx2(uint32_t* p, size_t n, uint32_t value);
bool have_avx2();
#endif

}  // namespace tav::gdi
