#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/PixelSpans.h"

using namespace engine;

namespace {

// A row of different pixels, so a lane that goes astray shows.
std::vector<uint32_t> Pixels(int count) {
    std::vector<uint32_t> row(static_cast<size_t>(count) + spans::kSlack);
    for (int i = 0; i < count; ++i) row[static_cast<size_t>(i)] = 0x80000000u + 0x01030507u * static_cast<uint32_t>(i + 1);
    return row;
}

} // namespace

// The vector routines give, pixel for pixel, what their one-pixel definitions give, for runs
// that end inside a group of lanes and for runs longer than the widest group.
TEST(PixelSpans, RunsMatchTheirOnePixelDefinitionsAtEveryLength) {
    for (int count : {1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 70}) {
        SCOPED_TRACE(count);
        const std::vector<uint32_t> src = Pixels(count);

        std::vector<uint32_t> swapped(src.size(), 0);
        spans::CopySwappingRedBlue(swapped.data(), src.data(), count);
        for (int i = 0; i < count; ++i) {
            const uint32_t p = src[static_cast<size_t>(i)];
            ASSERT_EQ(swapped[static_cast<size_t>(i)], (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu)) << i;
        }
        EXPECT_EQ(swapped[static_cast<size_t>(count)], 0u) << "nothing past the run";

        // Depths that pass and fail in turn, and a stretch in front of the near plane.
        std::vector<float> depth(src.size(), 1.f);
        for (int i = 0; i < count; ++i) depth[static_cast<size_t>(i)] = i % 3 == 1 ? 0.f : 0.9f;
        const float z0 = -0.05f, dz = 0.01f;
        for (uint32_t colour : {0x80FF2040u, 0x00FFFFFFu, 0xFF102030u, 0x01FFFFFFu}) {
            std::vector<uint32_t> blended = src;
            spans::DepthTestedBlend(blended.data(), depth.data(), count, z0, dz, colour);
            for (int i = 0; i < count; ++i) {
                const float z = z0 + dz * static_cast<float>(i);
                const uint32_t before = src[static_cast<size_t>(i)];
                const bool drawn = z < depth[static_cast<size_t>(i)] && z >= 0.f;
                ASSERT_EQ(blended[static_cast<size_t>(i)], drawn ? spans::BlendPixel(before, colour) : before) << i;
            }
            // The same colour over the whole run, as a translucent panel is drawn.
            std::vector<uint32_t> panel = src;
            spans::BlendSolid(panel.data(), count, colour);
            for (int i = 0; i < count; ++i) ASSERT_EQ(panel[static_cast<size_t>(i)], spans::BlendPixel(src[static_cast<size_t>(i)], colour)) << i;
            EXPECT_EQ(panel[static_cast<size_t>(count)], src[static_cast<size_t>(count)]) << "nothing past the run";
        }

        // An opaque colour under the depth test, against depths that alternate one by one and in
        // stretches of nine (so whole groups of lanes pass, fail and split), with and without
        // depth writes and the near-plane check.
        for (int stretch : {1, 9}) {
            std::vector<float> depths(src.size(), 1.f);
            for (int i = 0; i < count; ++i) depths[static_cast<size_t>(i)] = (i / stretch) % 3 == 1 ? 0.f : 0.9f;
            for (const bool writeDepth : {true, false}) {
                for (const bool nearCheck : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "stretch " << stretch << " writeDepth " << writeDepth << " nearCheck " << nearCheck);
                    std::vector<uint32_t> filled = src;
                    std::vector<float> after = depths;
                    const uint32_t colour = 0xFF3060C0u;
                    spans::DepthTestedFill(filled.data(), after.data(), count, z0, dz, colour, writeDepth, nearCheck);
                    for (size_t i = 0; i < src.size(); ++i) {
                        const float z = z0 + dz * static_cast<float>(i);
                        const bool drawn = static_cast<int>(i) < count && z < depths[i] && (!nearCheck || z >= 0.f);
                        ASSERT_EQ(filled[i], drawn ? colour : src[i]) << i;
                        ASSERT_EQ(after[i], drawn && writeDepth ? z : depths[i]) << i;
                    }
                }
            }
        }
    }
}
