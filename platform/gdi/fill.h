// Filling runs of pixels with one value, with the widest stores the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVELO_WIDE_FILL 1
#include <emmintrin.h>
#endif

namespace tav::gdi {

// Sets n pixels from p on to one value, with the widest stores the processor has.
void fill_pixels(uint32_t* p, size_t n, uint32_t value);

// The same for a run that is not expected in the cache: its whole 64-byte lines go to memory
// without being read first. Their stores are ordered only by stream_fence(), which must come
// before anything else (another thread, the display) reads the pixels.
void stream_pixels(uint32_t* p, size_t n, uint32_t value);
void stream_fence();

// Sets n <= 16 pixels, inline, by two or four overlapping plain stores of the widest size that
// fits: for the short runs that most calls of some callers fill, which a call and a loop would
// cost more than the stores. (A masked store would need no branch, but some processors take it
// far slower than a branch that prediction misses.)
inline void fill_few_pixels(uint32_t* p, size_t n, uint32_t value) {
#ifdef TAVELO_WIDE_FILL
    if (n >= 4) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), v);
        if (n > 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 8), v);
        }
    } else if (n >= 2) {
        const uint64_t two = uint64_t{value} << 32 | value;
        __builtin_memcpy(p, &two, sizeof two);
        __builtin_memcpy(p + n - 2, &two, sizeof two);
    } else if (n == 1) {
        *p = value;
    }
#else
    for (; n > 0; --n) *p++ = value;
#endif
}

#ifdef TAVELO_WIDE_FILL
// The vector fills that fill_pixels chooses between; the AVX2 one only where the processor
// has AVX2 (have_avx2).
void fill_pixels_sse2(uint32_t* p, size_t n, uint32_t value);
void fill_pixels_avx2(uint32_t* p, size_t n, uint32_t value);
void stream_pixels_sse2(uint32_t* p, size_t n, uint32_t value);
void stream_pixels_avx2(uint32_t* p, size_t n, uint32_t value);
bool have_avx2();
#endif

}  // namespace tav::gdi
