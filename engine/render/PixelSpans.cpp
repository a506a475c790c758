/*
 * Fills, blends, tints and copies horizontal runs of 32-bit pixels that hold red in the lowest
 * byte and alpha in the highest. Most routines work in stages: an AVX2 helper where the processor
 * has it, then an SSE2 loop, then single pixels. The stages share the index i, and a helper
 * returns how far it got, so the next stage starts exactly there. Blending widens the channels to
 * 16 bits, weighs source and destination by alpha and 255 minus alpha, and divides by 255 with
 * rounding. The stages must round alike, or a seam would show where one hands over to the next.
 */
#include "engine/render/PixelSpans.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
    // Bytes are widened to 16 bits because a channel times alpha reaches 255 * 255 = 65025. Each
    // half holds two pixels.
    __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    __m128i dLo = _mm_unpacklo_epi8(dst, zero), dHi = _mm_unpackhi_epi8(dst, zero);
    __m128i aLo = _mm_unpacklo_epi8(src, zero), aHi = _mm_unpackhi_epi8(src, zero);
    // Copies each pixel's alpha, its fourth lane, over all four of its lanes, so one multiply
    // weighs every channel. The alpha comes from `src` and not from `s`, whose alpha byte was
    // forced to 255.
    aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aLo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aHi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // The weights add up to 255, so a sum is at most 65025 and still fits an unsigned lane after
    // the rounding 128 is added. Source 200 at alpha 128 over 100 gives 25600 + 12700 = 38300,
    // which divides to 150.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(full, aLo)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(full, aHi)));
    return _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
}
#endif

} // namespace

// A count of zero or less writes nothing. The stores are the unaligned kind, since a run may begin
// at any pixel.
void Fill(uint32_t* dst, int count, uint32_t color) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(color));
    // A run of 23 takes one step of sixteen, one of four and three single pixels.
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

// The same stepping as the pixel fill, for a row of depths.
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

#if defined(__x86_64__) && defined(__GNUC__)
// BlendSolid eight pixels at a time, with the same arithmetic as its SSE2 loop: a full-screen
// translucent panel (a cutscene's tint) is one of the frame's largest passes. `share` and `keep`
// are the 16-bit lanes that loop sets up. Returns how many pixels it blended.
[[gnu::target("avx2")]] int BlendSolidAvx2(uint32_t* dst, int count, __m128i share, __m128i keep) {
    // AVX2 unpacks and packs within each 128-bit half, so both halves need the same lanes.
    const __m256i share2 = _mm256_broadcastsi128_si256(share), keep2 = _mm256_broadcastsi128_si256(keep);
    const __m256i zero = _mm256_setzero_si256(), by257 = _mm256_set1_epi16(257);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(p);
        // The low unpack takes pixels 0, 1, 4 and 5 and the high one 2, 3, 6 and 7; the pack below
        // works in the same halves and so restores their order.
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep2), share2);
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep2), share2);
        _mm256_storeu_si256(p, _mm256_packus_epi16(_mm256_mulhi_epu16(lo, by257), _mm256_mulhi_epu16(hi, by257)));
    }
    // A multiple of eight; the up to seven pixels left over are the caller's to finish.
    return i;
}
#endif

// One colour over a whole run. Alpha 0 changes nothing and alpha 255 covers fully, so neither
// needs any arithmetic; for the rest the part that depends on the source is worked out once.
void BlendSolid(uint32_t* dst, int count, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 0) return;
    if (a == 255) return Fill(dst, count, src);
    int i = 0;
#if defined(__SSE2__)
    // The source's share (s * a, alpha as 255 * a) is the same for every pixel.
    const uint32_t r = src & 0xFF, g = (src >> 8) & 0xFF, b = (src >> 16) & 0xFF;
    // Sums up to 65153 do not fit a signed short, but the cast keeps their 16 bits and the high
    // multiply reads them as unsigned.
    const auto lane = [](uint32_t v) { return static_cast<short>(v); };
    // With the rounding half of Div255 folded in.
    const __m128i share = _mm_set_epi16(lane(255 * a + 128), lane(b * a + 128), lane(g * a + 128), lane(r * a + 128),
                                        lane(255 * a + 128), lane(b * a + 128), lane(g * a + 128), lane(r * a + 128));
    // The destination's weight. With red 200 at alpha 128 the share is 25600 + 128 = 25728; a
    // destination of 100 adds 100 * 127 = 12700, and 38428 * 257 / 65536 rounds down to 150.
    const __m128i keep = _mm_set1_epi16(lane(255 - a));
    const __m128i zero = _mm_setzero_si128();
#if defined(__x86_64__) && defined(__GNUC__)
    // Static, so the processor is asked once and not for each run.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) i = BlendSolidAvx2(dst, count, share, keep);
#endif
    // After the AVX2 part at most seven pixels remain, so this goes round once at most; without
    // it, it does nearly the whole run.
    for (; i + 4 <= count; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), share);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), share);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(Div255Rounded(lo), Div255Rounded(hi)));
    }
#endif
    for (; i < count; ++i) dst[i] = BlendPixel(dst[i], src);
}

#if defined(__x86_64__) && defined(__GNUC__)
// DepthTestedBlend eight pixels at a time, with the same arithmetic as its SSE2 loop (a fog over
// a map is thousands of translucent polygons). Returns how many pixels it went through.
[[gnu::target("avx2")]] int DepthTestedBlendAvx2(uint32_t* dst, const float* depth, int count, float z0, float dz, __m128i share,
                                                 __m128i keep) {
    const __m256i share2 = _mm256_broadcastsi128_si256(share), keep2 = _mm256_broadcastsi128_si256(keep);
    const __m256i zero = _mm256_setzero_si256(), by257 = _mm256_set1_epi16(257), eight = _mm256_set1_epi32(8);
    const __m256 start = _mm256_set1_ps(z0), step = _mm256_set1_ps(dz), near = _mm256_setzero_ps();
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int i = 0;
    for (; i + 8 <= count; i += 8, index = _mm256_add_epi32(index, eight)) {
        // Depth comes from the pixel's index and not from adding dz again and again, so rounding
        // errors do not pile up along a long run.
        const __m256 z = _mm256_add_ps(start, _mm256_mul_ps(step, _mm256_cvtepi32_ps(index)));
        // The comparison is strict, so a pixel at equal depth keeps what is there. A depth below
        // zero fails as well, and so does NaN, as both comparisons are ordered.
        const __m256 pass = _mm256_and_ps(_mm256_cmp_ps(z, _mm256_loadu_ps(depth + i), _CMP_LT_OQ), _mm256_cmp_ps(z, near, _CMP_GE_OQ));
        const int mask = _mm256_movemask_ps(pass);
        // Nothing visible in this group, so the pixels are not even loaded. The index still
        // advances, because that step sits in the loop's header.
        if (mask == 0) continue;
        __m256i* p = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(p);
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep2), share2);
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep2), share2);
        const __m256i blended = _mm256_packus_epi16(_mm256_mulhi_epu16(lo, by257), _mm256_mulhi_epu16(hi, by257));
        if (mask == 0xFF) {
            _mm256_storeu_si256(p, blended);
            continue;
        }
        // Each lane of the test is all ones or all zeros, so it serves as a bit mask: blended
        // pixels where it passed, the old ones elsewhere.
        const __m256i bits = _mm256_castps_si256(pass);
        _mm256_storeu_si256(p, _mm256_or_si256(_mm256_and_si256(bits, blended), _mm256_andnot_si256(bits, d)));
    }
    return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// Writes the colour as it is, without blending, where the run is nearer than the stored depth. The
// returned count covers all pixels tested, hidden ones included, and is a multiple of eight.
[[gnu::target("avx2")]] int DepthTestedFillAvx2(uint32_t* dst, float* depth, int count, float z0, float dz, uint32_t color, bool writeDepth,
                                                bool nearCheck) {
    const __m256 start = _mm256_set1_ps(z0), step = _mm256_set1_ps(dz), zero = _mm256_setzero_ps();
    const __m256i c = _mm256_set1_epi32(static_cast<int>(color)), eight = _mm256_set1_epi32(8);
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int i = 0;
    for (; i + 8 <= count; i += 8, index = _mm256_add_epi32(index, eight)) {
        const __m256 z = _mm256_add_ps(start, _mm256_mul_ps(step, _mm256_cvtepi32_ps(index)));
        const __m256 d = _mm256_loadu_ps(depth + i);
        __m256 pass = _mm256_cmp_ps(z, d, _CMP_LT_OQ);
        // Without nearCheck, pixels of negative depth pass too, so the caller may leave it off
        // only for a run it knows to stay at or above zero.
        if (nearCheck) pass = _mm256_and_ps(pass, _mm256_cmp_ps(z, zero, _CMP_GE_OQ));
        const int mask = _mm256_movemask_ps(pass);
        if (mask == 0) continue;
        __m256i* p = reinterpret_cast<__m256i*>(dst + i);
        if (mask == 0xFF) {
            _mm256_storeu_si256(p, c);
            if (writeDepth) _mm256_storeu_ps(depth + i, z);
            continue;
        }
        // The byte blend looks at the top bit of each byte. A passing lane is all ones, so its
        // four bytes switch together and no pixel is mixed.
        _mm256_storeu_si256(p, _mm256_blendv_epi8(_mm256_loadu_si256(p), c, _mm256_castps_si256(pass)));
        // Depth changes only in the lanes whose colour changed, which keeps the two buffers in
        // step.
        if (writeDepth) _mm256_storeu_ps(depth + i, _mm256_blendv_ps(d, z, pass));
    }
    return i;
}
#endif

// Handles only the leading whole groups of eight and returns how many pixels that was: 16 for a
// run of 21, and 0 for a run under eight or a processor without AVX2. The caller has to draw the
// rest from that index on.
int DepthTestedFillWide(uint32_t* dst, float* depth, int count, float z0, float dz, uint32_t color, bool writeDepth, bool nearCheck) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return DepthTestedFillAvx2(dst, depth, count, z0, dz, color, writeDepth, nearCheck);
#endif
    (void)dst, (void)depth, (void)count, (void)z0, (void)dz, (void)color, (void)writeDepth, (void)nearCheck;
    return 0;
}

// Translucent runs are tested against depth but leave it unchanged, so several can lie over one
// another in the order they are drawn. Alpha 0 and 255 get no shortcut here; the arithmetic gives
// the old pixel and the source colour for them.
void DepthTestedBlend(uint32_t* dst, const float* depth, int count, float z0, float dz, uint32_t src) {
    int i = 0;
#if defined(__SSE2__)
    // As BlendSolid, four pixels at a time, each kept where its depth test fails.
    const uint32_t a = src >> 24, r = src & 0xFF, g = (src >> 8) & 0xFF, b = (src >> 16) & 0xFF;
    const auto lane = [](uint32_t v) { return static_cast<short>(v); };
    const __m128i share = _mm_set_epi16(lane(255 * a + 128), lane(b * a + 128), lane(g * a + 128), lane(r * a + 128),
                                        lane(255 * a + 128), lane(b * a + 128), lane(g * a + 128), lane(r * a + 128));
    const __m128i keep = _mm_set1_epi16(lane(255 - a));
    const __m128i zero = _mm_setzero_si128(), four = _mm_set1_epi32(4);
    const __m128 start = _mm_set1_ps(z0), step = _mm_set1_ps(dz), near = _mm_setzero_ps();
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) i = DepthTestedBlendAvx2(dst, depth, count, z0, dz, share, keep);
#endif
    // The last group's lanes past the run take no part (short runs, the fog's narrow rows, are
    // mostly tail).
    const __m128i end = _mm_set1_epi32(count);
    // Starts from i and not from zero, so the depths continue where the AVX2 part stopped.
    __m128i index = _mm_set_epi32(i + 3, i + 2, i + 1, i);
    for (; i < count; i += 4, index = _mm_add_epi32(index, four)) {
        const __m128 z = _mm_add_ps(start, _mm_mul_ps(step, _mm_cvtepi32_ps(index)));
        const __m128 inRun = _mm_castsi128_ps(_mm_cmplt_epi32(index, end));
        const __m128 pass = _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(z, _mm_loadu_ps(depth + i)), _mm_cmpge_ps(z, near)), inRun);
        const int mask = _mm_movemask_ps(pass);
        if (mask == 0) continue;
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(p);
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), share);
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), share);
        const __m128i blended = _mm_packus_epi16(Div255Rounded(lo), Div255Rounded(hi));
        if (mask == 0xF) {
            _mm_storeu_si128(p, blended);
            continue;
        }
        const __m128i bits = _mm_castps_si128(pass);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(bits, blended), _mm_andnot_si128(bits, d)));
    }
#endif
    // With SSE2 the loop above has already brought i to the end, so this does the work only in
    // builds without it.
    for (; i < count; ++i) {
        const float z = z0 + dz * static_cast<float>(i);
        if (z < depth[i] && z >= 0.f) dst[i] = BlendPixel(dst[i], src);
    }
}

// Unlike BlendSolid, each source pixel brings its own alpha, so groups are sorted by it first:
// fully clear ones are skipped, fully opaque ones copied, and only mixed ones pay for the blend.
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
        // All four are opaque, so the destination need not be read.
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

// Multiplies each channel, alpha included, by the tint's and divides by 255: 200 under a tint of
// 128 becomes 100. White would give back every value unchanged, hence the early return.
void ModulateRow(uint32_t* pixels, int count, uint32_t tint) {
    if (tint == 0xFFFFFFFFu) return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Two copies of the tint in 16-bit lanes, to match the two pixels in each unpacked half.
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

#if defined(__x86_64__) && defined(__GNUC__)
// With AVX2 a byte shuffle does the swap on eight pixels in one step, so the copy runs at about
// the speed of memory, as a plain copy does. Only this routine uses it, chosen at run time: the
// build itself targets every x86-64. Returns how many pixels it copied.
[[gnu::target("avx2")]] int CopySwappingRedBlueAvx2(uint32_t* dst, const uint32_t* src, int count) {
    // Each entry names the source byte for its place: 2, 1, 0, 3 swaps the first and third byte of
    // a pixel and leaves green and alpha. The pattern is written twice because the shuffle works
    // within each 128-bit half.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8,
                                           11, 14, 13, 12, 15);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_shuffle_epi8(a, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_shuffle_epi8(b, order));
    }
    return i;
}
#endif

// Swaps the lowest and third byte of each pixel: 0x80112233 becomes 0x80332211.
void CopySwappingRedBlue(uint32_t* dst, const uint32_t* src, int count) {
    constexpr uint32_t kGreenAlpha = 0xFF00FF00u;
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) i = CopySwappingRedBlueAvx2(dst, src, count);
#endif
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi32(static_cast<int>(kGreenAlpha)), low = _mm_set1_epi32(0xFF);
    // SSE2 has no general byte shuffle, so red and blue are masked out, shifted past each other
    // and joined to the untouched green and alpha.
    auto swap = [&](__m128i p) {
        const __m128i red = _mm_slli_epi32(_mm_and_si128(p, low), 16), blue = _mm_and_si128(_mm_srli_epi32(p, 16), low);
        return _mm_or_si128(_mm_and_si128(p, keep), _mm_or_si128(red, blue));
    };
    // The AVX2 part leaves fewer than sixteen pixels: a run of 29 goes as sixteen there, eight
    // here and five singly below.
    for (; i + 8 <= count; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), swap(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), swap(b));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t p = src[i];
        dst[i] = (p & kGreenAlpha) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
    }
}

} // namespace engine::spans
