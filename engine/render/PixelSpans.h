#pragma once
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::spans {

// The rasteriser's inner loops: runs of pixels along one framebuffer row. Pixels are words in
// memory order R, G, B, A (Color32::Packed), colours straight (not premultiplied) and blends
// source-over in 8 bits, rounded: every routine gives the same bytes whether or not the machine
// has vector instructions, so the tail of a run matches its body.

// round(x / 255) for x in 0..255*255.
constexpr uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// `src` (alpha in its top byte) over `dst`.
constexpr uint32_t BlendPixel(uint32_t dst, uint32_t src) {
    const uint32_t a = src >> 24, ia = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= Div255(s * a + d * ia) << shift;
    }
    return out | Div255(255 * a + (dst >> 24) * ia) << 24;
}

// Each channel of `p` times the same channel of `tint`, over 255.
constexpr uint32_t Modulate(uint32_t p, uint32_t tint) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= Div255(((p >> shift) & 0xFF) * ((tint >> shift) & 0xFF)) << shift;
    return out;
}

// Every pixel of the run becomes `color`.
void Fill(uint32_t* dst, int count, uint32_t color);
// Every depth of the run becomes `depth`.
void Fill(float* dst, int count, float depth);
// One colour (its own alpha) over every pixel of the run.
void BlendSolid(uint32_t* dst, int count, uint32_t src);
// One colour (its own alpha) over the pixels of the run whose depth z0 + dz * i is nearer than
// depth[i] and not in front of the near plane (0); the depths stay as they are. Like the
// routines below, it reads up to kSlack pixels and depths past the run and writes those pixels
// back unchanged.
void DepthTestedBlend(uint32_t* dst, const float* depth, int count, float z0, float dz, uint32_t src);
// src[i] over dst[i]: transparent source pixels leave the frame alone, opaque ones replace it.
// (src may point into a texture's bytes: it is read only by copies, not through its type.)
void BlendRow(uint32_t* dst, const uint32_t* src, int count);
// Every pixel of the run times `tint` (Modulate).
void ModulateRow(uint32_t* pixels, int count, uint32_t tint);
// src[i] into dst[i] with its first and third bytes swapped: R, G, B, A becomes B, G, R, A, the
// order of most displays' 32-bit pixels. The buffers do not overlap.
void CopySwappingRedBlue(uint32_t* dst, const uint32_t* src, int count);

// The routines below work four pixels at a time to the end of the run: they read, and write back
// unchanged, up to three pixels and depths past it, so the buffers they run in carry that much
// slack after their last row (kSlack).
constexpr int kSlack = 3;

// DepthTestedFill's body eight pixels at a time where the machine has AVX2 (chosen at run time;
// the same arithmetic, so the same bytes): whole groups of eight only. Returns how many pixels it
// went through, 0 without AVX2.
int DepthTestedFillWide(uint32_t* dst, float* depth, int count, float z0, float dz, uint32_t color, bool writeDepth, bool nearCheck);

// An opaque colour under a depth test: pixel i has depth z0 + dz * i and is written where that
// is nearer than depth[i] (and, when `nearCheck`, not in front of the near plane, 0); its depth
// too when `writeDepth`. Depths in the buffer never exceed 1, the far plane.
inline void DepthTestedFill(uint32_t* dst, float* depth, int count, float z0, float dz, uint32_t color, bool writeDepth,
                            bool nearCheck) {
#if defined(__SSE2__)
    const __m128 start = _mm_set1_ps(z0), step = _mm_set1_ps(dz), zero = _mm_setzero_ps();
    const __m128i c = _mm_set1_epi32(static_cast<int>(color));
    auto group = [&](int i, __m128 index, __m128 lanes) {
        const __m128 z = _mm_add_ps(start, _mm_mul_ps(step, index));
        const __m128 d = _mm_loadu_ps(depth + i);
        __m128 pass = _mm_and_ps(_mm_cmplt_ps(z, d), lanes);
        if (nearCheck) pass = _mm_and_ps(pass, _mm_cmpge_ps(z, zero));
        const int mask = _mm_movemask_ps(pass);
        if (mask == 0) return;
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        if (mask == 0xF) {
            _mm_storeu_si128(p, c);
            if (writeDepth) _mm_storeu_ps(depth + i, z);
            return;
        }
        const __m128i bits = _mm_castps_si128(pass);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(bits, c), _mm_andnot_si128(bits, _mm_loadu_si128(p))));
        if (writeDepth) _mm_storeu_ps(depth + i, _mm_or_ps(_mm_and_ps(pass, z), _mm_andnot_ps(pass, d)));
    };
    // The pixel numbers count up as integers: a float sum would chain each step on the last.
    const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
    const __m128i four = _mm_set1_epi32(4);
    // Most of a camp frame's world is this loop, and most of its groups fail the test (what is
    // hidden behind what was drawn first): eight at a time halves the groups.
    int i = count >= 16 ? DepthTestedFillWide(dst, depth, count, z0, dz, color, writeDepth, nearCheck) : 0;
    __m128i index = _mm_set_epi32(i + 3, i + 2, i + 1, i);
    for (; i + 4 <= count; i += 4, index = _mm_add_epi32(index, four)) group(i, _mm_cvtepi32_ps(index), all);
    if (i < count) group(i, _mm_cvtepi32_ps(index), _mm_castsi128_ps(_mm_cmplt_epi32(index, _mm_set1_epi32(count))));
#else
    for (int i = 0; i < count; ++i) {
        const float z = z0 + dz * static_cast<float>(i);
        if (!(z < depth[i]) || (nearCheck && z < 0.f)) continue;
        dst[i] = color;
        if (writeDepth) depth[i] = z;
    }
#endif
}

// Depths z0 + dz * i over the run, written without a test (the first thing drawn there).
inline void DepthRamp(float* depth, int count, float z0, float dz) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 start = _mm_set1_ps(z0), step = _mm_set1_ps(dz);
    // Four pixel numbers at a time, each counting on by 16 on its own (exactly, as whole floats).
    const __m128 sixteen = _mm_set1_ps(16.f);
    __m128 a = _mm_set_ps(3.f, 2.f, 1.f, 0.f), b = _mm_add_ps(a, _mm_set1_ps(4.f));
    __m128 c = _mm_add_ps(a, _mm_set1_ps(8.f)), d = _mm_add_ps(a, _mm_set1_ps(12.f));
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_ps(depth + i, _mm_add_ps(start, _mm_mul_ps(step, a)));
        _mm_storeu_ps(depth + i + 4, _mm_add_ps(start, _mm_mul_ps(step, b)));
        _mm_storeu_ps(depth + i + 8, _mm_add_ps(start, _mm_mul_ps(step, c)));
        _mm_storeu_ps(depth + i + 12, _mm_add_ps(start, _mm_mul_ps(step, d)));
        a = _mm_add_ps(a, sixteen);
        b = _mm_add_ps(b, sixteen);
        c = _mm_add_ps(c, sixteen);
        d = _mm_add_ps(d, sixteen);
    }
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_ps(depth + i, _mm_add_ps(start, _mm_mul_ps(step, a)));
        a = _mm_add_ps(a, _mm_set1_ps(4.f));
    }
#endif
    for (; i < count; ++i) depth[i] = z0 + dz * static_cast<float>(i);
}

// DepthTestedFill (writing depth) over `groups` runs of four pixels from dst, of which only
// pixels first..last take part, row after row of one small shape. Every row does the same work,
// whatever its own extent, so there is nothing to mispredict; what all rows share is set up once.
class GroupFill {
public:
    GroupFill(int groups, float dz, uint32_t color, bool nearCheck)
        : _groups(groups)
#if defined(__SSE2__)
          ,
          _step(_mm_set1_ps(dz)), _nearLimit(nearCheck ? _mm_setzero_ps() : _mm_set1_ps(-INFINITY)),
          _color(_mm_set1_epi32(static_cast<int>(color)))
#else
          ,
          _dz(dz), _color(color), _nearCheck(nearCheck)
#endif
    {
    }

    void Row(uint32_t* dst, float* depth, int first, int last, float z0) const {
#if defined(__SSE2__)
        const __m128 start = _mm_set1_ps(z0);
        const __m128i before = _mm_set1_epi32(first - 1), after = _mm_set1_epi32(last + 1), four = _mm_set1_epi32(4);
        __m128i index = _mm_set_epi32(3, 2, 1, 0);
        for (int g = 0; g < _groups; ++g, index = _mm_add_epi32(index, four)) {
            const int i = g * 4;
            const __m128 z = _mm_add_ps(start, _mm_mul_ps(_step, _mm_cvtepi32_ps(index)));
            const __m128 d = _mm_loadu_ps(depth + i);
            const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(index, before), _mm_cmplt_epi32(index, after));
            const __m128 pass = _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(z, d), _mm_cmpge_ps(z, _nearLimit)), _mm_castsi128_ps(inside));
            const __m128i bits = _mm_castps_si128(pass);
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(bits, _color), _mm_andnot_si128(bits, _mm_loadu_si128(p))));
            _mm_storeu_ps(depth + i, _mm_or_ps(_mm_and_ps(pass, z), _mm_andnot_ps(pass, d)));
        }
#else
        for (int i = 0; i < _groups * 4; ++i) {
            const float z = z0 + _dz * static_cast<float>(i);
            if (i < first || i > last || !(z < depth[i]) || (_nearCheck && z < 0.f)) continue;
            dst[i] = _color;
            depth[i] = z;
        }
#endif
    }

private:
    int _groups;
#if defined(__SSE2__)
    __m128 _step, _nearLimit;
    __m128i _color;
#else
    float _dz;
    uint32_t _color;
    bool _nearCheck;
#endif
};

// `color` wherever the depth is still the far plane's (1): what no geometry covered.
inline void FillWhereFar(uint32_t* dst, const float* depth, int count, uint32_t color) {
#if defined(__SSE2__)
    const __m128 one = _mm_set1_ps(1.f);
    const __m128i c = _mm_set1_epi32(static_cast<int>(color));
    auto group = [&](int i, __m128 lanes) {
        const __m128 far = _mm_and_ps(_mm_cmpge_ps(_mm_loadu_ps(depth + i), one), lanes);
        const int mask = _mm_movemask_ps(far);
        if (mask == 0) return;
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        if (mask == 0xF) return _mm_storeu_si128(p, c);
        const __m128i bits = _mm_castps_si128(far);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(bits, c), _mm_andnot_si128(bits, _mm_loadu_si128(p))));
    };
    const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
    int i = 0;
    // Eight at a time: most of a covered frame is skipped, two comparisons per branch.
    for (; i + 8 <= count; i += 8) {
        const __m128 a = _mm_cmpge_ps(_mm_loadu_ps(depth + i), one), b = _mm_cmpge_ps(_mm_loadu_ps(depth + i + 4), one);
        if (_mm_movemask_ps(_mm_or_ps(a, b)) == 0) continue;
        group(i, all);
        group(i + 4, all);
    }
    for (; i + 4 <= count; i += 4) group(i, all);
    if (i < count) group(i, _mm_cmplt_ps(_mm_set_ps(3.f, 2.f, 1.f, 0.f), _mm_set1_ps(static_cast<float>(count - i))));
#else
    for (int i = 0; i < count; ++i) {
        if (depth[i] >= 1.f) dst[i] = color;
    }
#endif
}

} // namespace engine::spans
