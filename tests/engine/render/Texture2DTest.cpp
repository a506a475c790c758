/*
 * Checks textures through PNG encoding and decoding, block access, loading by resource path and
 * copying from a framebuffer, and then the normals computed for a mesh. Several tests share one
 * small picture, so a pixel that lands in the wrong place has the wrong value. Failures are
 * checked for what they leave behind as well as for the result: a null or empty return, or a
 * texture that has not changed. Where an error should be logged, its text is announced before the
 * call that logs it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/assets/Assets.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// A 3x2 picture whose every pixel differs, so a flip or a shift shows.
Texture2D Fixture(TextureFormat format) {
    Texture2D t(3, 2, format);
    for (int y = 0; y < 2; ++y) {
        // Red tells the column, green and alpha tell the row: pixel (2, 1) is 80, 100, 200 with
        // alpha 150. In RGB24 the alpha is dropped and reads back as 255.
        for (int x = 0; x < 3; ++x) t.SetPixel(x, y, Color::FromBytes(uint8_t(40 * x), uint8_t(100 * y), 200, uint8_t(60 + 90 * y)));
    }
    return t;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read at once. Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Texture2D, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
        SCOPED_TRACE(format == TextureFormat::RGBA32 ? "RGBA32" : "RGB24");
        Texture2D source = Fixture(format);
        std::string error;
        std::vector<uint8_t> png = source.EncodeToPNG(&error);
        ASSERT_FALSE(png.empty()) << error;
        // A PNG file starts with one non-text byte, followed by these three letters.
        ASSERT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");

        // Starts with another size on purpose: loading has to replace the dimensions. The format
        // comes out as RGBA32 even when the source was RGB24.
        Texture2D read(2, 2);
        ASSERT_TRUE(read.LoadImage(png, &error)) << error;
        EXPECT_EQ(read.width(), 3);
        EXPECT_EQ(read.height(), 2);
        EXPECT_EQ(read.format(), TextureFormat::RGBA32);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) EXPECT_EQ(read.GetPixel32(x, y), source.GetPixel32(x, y)) << x << "," << y;
        }
    }
}

TEST(Texture2D, WithoutAlphaEveryPixelIsOpaque) {
    Texture2D t(2, 1, TextureFormat::RGB24);
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{0, 0, 0, 255}));
    t.SetPixel(1, 0, Color(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(t.GetPixel32(1, 0), (Color32{255, 0, 0, 255}));
}

TEST(Texture2D, BytesThatAreNoImageLeaveTheTextureAsItWas) {
    Texture2D t = Fixture(TextureFormat::RGBA32);
    std::string error;
    EXPECT_FALSE(t.LoadImage(std::string_view("not a picture"), &error));
    EXPECT_FALSE(error.empty());
    // No bytes at all must fail in the same way as bytes of the wrong kind.
    EXPECT_FALSE(t.LoadImage(std::span<const uint8_t>(), &error));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.GetPixel32(2, 1), Fixture(TextureFormat::RGBA32).GetPixel32(2, 1));
}

TEST(Texture2D, PixelBlocksMustLieInsideTheTexture) {
    Texture2D t = Fixture(TextureFormat::RGBA32);
    // The block starts at column 1, row 0, so its entries are (1,0), (2,0), (1,1), (2,1), and
    // index 3 is the texture's last pixel.
    auto block = t.GetPixels(1, 0, 2, 2);
    ASSERT_EQ(block.size(), 4u);
    EXPECT_EQ(Color32::From(block[3]), t.GetPixel32(2, 1));  // row by row

    LogCapture::ExpectError("outside");
    EXPECT_TRUE(t.GetPixels(2, 0, 2, 1).empty());
    LogCapture::ExpectError("cannot set");
    // This block fits, but it needs 4 colours and gets 3. The next call has the right number of
    // colours but reaches column 3 of a texture whose last column is 2.
    EXPECT_FALSE(t.SetPixels(0, 0, 2, 2, std::vector<Color>(3)));
    EXPECT_FALSE(t.SetPixels(2, 1, 2, 1, std::vector<Color>(2)));
    // Single pixels outside are ignored on write and clamped on read.
    t.SetPixel(-1, 5, Color(1.f, 1.f, 1.f, 1.f));
    EXPECT_EQ(t.GetPixel32(-4, 0), t.GetPixel32(0, 0));
}

TEST(Texture2D, ResourcesLoadFromTheAssetFolderOnly) {
    TestWorld world;
    const std::string root = world.TempDir() + "/assets";
    std::vector<uint8_t> png = Fixture(TextureFormat::RGBA32).EncodeToPNG();
    WriteBytes(root + "/resources/Icons/Wood.png", png);
    WriteBytes(world.TempDir() + "/Secret.png", png);
    ScopedAssetRoot scoped(root);

    // The path is relative to the resources folder and has no extension; the texture's name is its
    // last part.
    auto texture = LoadTextureResource("Icons/Wood");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name(), "Wood");
    EXPECT_EQ(texture->width(), 3);
    auto sprite = LoadSpriteResource("Icons/Wood");
    ASSERT_TRUE(sprite);
    // The sprite covers the whole texture, with its pivot at the centre given as fractions of the
    // size.
    EXPECT_EQ(sprite->rect, Rect(0.f, 0.f, 3.f, 2.f));
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->name, "Wood");

    for (const char* path : {"Icons/Missing", "../Secret", "Icons/../../Secret", "/Secret", ""}) {
        EXPECT_FALSE(LoadTextureResource(path)) << path;
    }

    // This file exists but does not decode, which is logged as an error as well as returning null.
    WriteBytes(root + "/resources/Icons/Broken.png", {1, 2, 3});
    LogCapture::ExpectError("Cannot decode the texture resource 'Icons/Broken'");
    EXPECT_FALSE(LoadTextureResource("Icons/Broken"));
}

TEST(Texture2D, FramebufferReadsTopRowFirst) {
    Framebuffer fb;
    fb.Resize(1, 2);
    fb.Row(0)[0] = 255;  // the bottom row is red
    auto t = TextureFromFramebuffer(fb);
    EXPECT_EQ(t->format(), TextureFormat::RGB24);
    // The framebuffer's bottom row ends up as the texture's last row, because the copy turns the
    // order round.
    EXPECT_EQ(t->GetPixel32(0, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t->GetPixel32(0, 0), (Color32{0, 0, 0, 255}));
}

TEST(Mesh, NormalsFollowTheWindingAndSkipBadTriangles) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}};
    // The second triangle names vertex 9 of 4 and is skipped as a whole, so vertices 0 and 1 keep
    // the first triangle's normal. Vertex 3 belongs to no triangle and gets zero.
    mesh.triangles = {0, 1, 2, 0, 1, 9};
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.normals.size(), 4u);
    // Clockwise as seen from -z: the face looks towards -z.
    EXPECT_EQ(mesh.normals[0], Vector3(0, 0, -1));
    EXPECT_EQ(mesh.normals[2], Vector3(0, 0, -1));
    EXPECT_EQ(mesh.normals[3], Vector3::zero());
}

} // namespace
