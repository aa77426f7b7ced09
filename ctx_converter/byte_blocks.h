// Bytes tested 16 at a time where the processor has SSE2 (every x86-64
// one): the line scan and the report's test for data each pass over nearly
// every byte of a record line. Where it is missing, both fall back to plain
// loops of their own.
#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

#include <cstddef>

namespace ctx {

inline constexpr std::size_t kBlock = sizeof(__m128i);

inline __m128i loadBlock(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

} // namespace ctx
#endif
