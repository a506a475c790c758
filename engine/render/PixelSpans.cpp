#include "engine/render/PixelSpans.h"

#include <cstring>


namespace engine::spans {
namespace {

#if defined(__SSE2__)
// Div255 of eight 16-bit lanes that already hold x + 128: the high half of (x + 128) * 257 rounds
// the same way.
inline __m128i Div255Rounded(__m128i x) { return _mm_mulhi_epu16(x, _mm_set1_epi16(257)); }

// Div255 on eight 16-bit lanes.
inline __m128i Div255x8(__m128i x) { return Div255Rounded(_mm_add_epi16(x, _mm_set1_epi16(128))); }

// Four pixels of `src` over `dst`, each by its own alpha.
inline __m128i Blend4(__m128i dst, __m128i src) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    // The alpha channel blends like a colour whose value is 255.
    const __m128i s = _mm_or_si128(src, alphaByte);
    __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    __m128i dLo = _mm_unpacklo_epi8(dst, zero), dHi = _mm_unpackhi_epi8(dst, zero);
    __m128i aLo = _mm_unpacklo_epi8(src, zero), aHi = _mm_unpackhi_epi8(src, zero);
    aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aLo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aHi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(full, aLo)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(full, aHi)));
    return _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
}
#endif

} // namespace

void Fill(uint32_t* dst, int count, uint32_t color) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(color));
    for (; i + 16 <= count; i += 16) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(p, c);
        _mm_storeu_si128(p + 1, c);
        _mm_storeu_si128(p + 2, c);
        _mm_storeu_si128(p + 3, c);
    }
    for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), c);
#endif
    for (; i < count; ++i) dst[i] = color;
}

void Fill(float* dst, int count, float depth) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 d = _mm_set1_ps(depth);
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_ps(dst + i, d);
        _mm_storeu_ps(dst + i + 4, d);
        _mm_storeu_ps(dst + i + 8, d);
        _mm_storeu_ps(dst + i + 12, d);
    }
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, d);
#endif
    for (; i < count; ++i) dst[i] = depth;
}

void BlendSolid(uint32_t* dst, int count, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 0) return;
    if (a == 255) return Fill(dst, count, src);
    int i = 0;
#if defined(__SSE2__)
    // The source's share (s * a, alpha as 255 * a) is the same for every pixel.
    const uint32_t r = src & 0xFF, g = (src >> 8) & 0xFF, b = (src >> 16) & 0xFF;
    const auto lane = [](uint32_t v) { return static_cast<short>(v); };
    // With the rounding half of Div255 folded in.
    const __m128i share = _mm_set_epi16(lane(255 * a + 128), lane(b * a + 128), lane(g * a + 128), lane(r * a + 128),
                                        lane(255 * a + 128), lane(b * a + 128), lane(g * a + 128), lane(r * a + 128));
    const __m128i keep = _mm_set1_epi16(lane(255 - a));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), share);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), share);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(Div255Rounded(lo), Div255Rounded(hi)));
    }
#endif
    for (; i < count; ++i) dst[i] = BlendPixel(dst[i], src);
}

void BlendRow(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i alpha = _mm_and_si128(s, alphaByte);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;  // glyph gaps, cut-outs
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaByte)) == 0xFFFF) {
            _mm_storeu_si128(d, s);
            continue;
        }
        _mm_storeu_si128(d, Blend4(_mm_loadu_si128(d), s));
    }
#endif
    for (; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, src + i, sizeof p);  // src may be a texture's bytes
        const uint32_t a = p >> 24;
        if (a == 255) dst[i] = p;
        else if (a != 0) dst[i] = BlendPixel(dst[i], p);
    }
}

void ModulateRow(uint32_t* pixels, int count, uint32_t tint) {
    if (tint == 0xFFFFFFFFu) return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    for (; i + 4 <= count; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
        __m128i v = _mm_loadu_si128(p);
        __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), t));
        __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), t));
        _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) pixels[i] = Modulate(pixels[i], tint);
}

} // namespace engine::spans
