/*
 * Checks the picture helpers: sizing, sprites, icon files, decoding, background removal, filters,
 * drawing and rotation, and at the end the texture cache. Small pictures are written as rows of
 * letters, turned into textures by Picture and read back by Letters, so that expected results can
 * be compared as text. Tests that touch files create a TestWorld first and work in its folders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/Constants.h"
#include "core/ImageHelper.h"
#include "core/TextureCacher.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Hash.h"

using engine::Color;
using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;
using engine::Vector2;
using game::ImageHelper;
using testsupport::LogCapture;
using testsupport::TestWorld;
namespace fs = std::filesystem;

namespace {

const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};
// Transparent black: the colour channels are zero as well as the alpha, which is what a cleared
// pixel has to match.
const Color kClear{0.f, 0.f, 0.f, 0.f};

// A texture drawn from rows of letters, first row first: '.' white, 'R' red, 'k' black, ' ' clear.
Texture2D Picture(std::initializer_list<const char*> rows, TextureFormat format = TextureFormat::RGBA32) {
    // The first row sets the width, so the list must not be empty and no other row may be shorter.
    // Row 0 is y 0.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(std::strlen(*rows.begin()));
    Texture2D t(w, h, format);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x) {
            Color c = row[x] == '.' ? kWhite : row[x] == 'R' ? kRed : row[x] == 'k' ? Color(0.f, 0.f, 0.f, 1.f) : kClear;
            t.SetPixel(x, y, c);
        }
        ++y;
    }
    return t;
}

// The picture as letters again (anything else is '?').
std::vector<std::string> Letters(const Texture2D& t) {
    std::vector<std::string> rows;
    for (int y = 0; y < t.height(); ++y) {
        std::string row;
        for (int x = 0; x < t.width(); ++x) {
            Color32 c = t.GetPixel32(x, y);
            // The match is exact in four channels. White with an alpha of 0 is neither '.' nor ' '
            // and comes back as '?'.
            row += c == Color32{255, 255, 255, 255} ? '.' : c == Color32{255, 0, 0, 255} ? 'R'
                 : c == Color32{0, 0, 0, 255}       ? 'k' : c == Color32{0, 0, 0, 0}      ? ' ' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

void WriteAll(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // Binary mode and a view with its own length keep PNG data whole, zero bytes included.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Png(const Texture2D& t) {
    auto bytes = t.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

TEST(ImageHelper, ScaleSizeToLimit) {
    // The longer side is brought to the limit and the other follows in proportion: 200 x 100 with
    // limit 50 is scaled by 0.25 to 50 x 25. A smaller size grows too, 20 x 40 by 1.25 to 25 x 50,
    // unless smaller ones are to be ignored. A zero size stays zero.
    struct Case {
        Vector2 size;
        float limit;
        bool ignoreIfSmaller;
        Vector2 expected;
    } cases[] = {
        {{200, 100}, 50, false, {50, 25}},
        {{20, 40}, 50, true, {20, 40}},
        {{20, 40}, 50, false, {25, 50}},
        {{30, 30}, 60, false, {60, 60}},
        {{80, 40}, 50, true, {50, 25}},  // larger than the limit: scaled down even when ignoring smaller ones
        {{0, 0}, 50, false, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageHelper::GetScaleSizeToLimit(c.size, c.limit, c.ignoreIfSmaller), c.expected)
            << c.size.x << "x" << c.size.y << " to " << c.limit;
    }
}

TEST(ImageHelper, SpritesCoverTheWholeTextureAroundItsCentre) {
    EXPECT_EQ(ImageHelper::CreateSprite(nullptr, 100.f), nullptr);
    auto texture = std::make_shared<Texture2D>(64, 32);
    texture->SetName("coin");
    auto sprite = ImageHelper::CreateSprite(texture, 50.f);
    ASSERT_TRUE(sprite);
    // The sprite refers to the texture it was given and not to a copy; it also takes over the
    // texture's name.
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->rect, engine::Rect(0, 0, 64, 32));
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit, 50.f);
    EXPECT_EQ(sprite->name, "coin");

    auto empty = ImageHelper::CreateSpriteWithEmptyTexture(8, 4, TextureFormat::RGB24);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->texture->format(), TextureFormat::RGB24);
    // No scale was passed here, so this is the default.
    EXPECT_EQ(empty->pixelsPerUnit, 100.f);
}

TEST(ImageHelper, IconIsWrittenOnceFromTheSpriteRectangle) {
    TestWorld world;
    const std::string folder = game::Constants::GetPathCachedIcons();
    // Without a sprite there is no file, and the empty path says so.
    EXPECT_EQ(ImageHelper::SaveIcon(folder, nullptr), "");

    auto texture = std::make_shared<Texture2D>(Picture({"RR..", "RRk.", "...."}));
    // The fractions are there on purpose. Columns 1 and 2 of the first two rows are "R." and "Rk",
    // which is what the file must hold.
    auto sprite = engine::Sprite::Create(texture, engine::Rect(1.5f, 0.7f, 2.9f, 2.f), {0.5f, 0.5f});
    sprite->name = "id-order-icon-wood";

    const std::string path = ImageHelper::SaveIcon(folder, sprite);
    // The folder already ends with its separator, so the name can simply be joined to it.
    EXPECT_EQ(path, folder + "id-order-icon-wood.png");
    ASSERT_TRUE(engine::FileExists(path));
    auto written = ImageHelper::LoadTextureFromAnywhere(path, folder);
    ASSERT_TRUE(written);
    // x 1, y 0, 2 x 2 pixels: the rectangle's values rounded down.
    EXPECT_EQ(Letters(*written), (std::vector<std::string>{"R.", "Rk"}));

    // The second call leaves the file alone even though the picture changed.
    texture->SetPixel(1, 0, kWhite);
    // Pixel (1, 0) is the icon's top left one, so a rewritten file would begin with ".." instead
    // of "R.".
    EXPECT_EQ(ImageHelper::SaveIcon(folder, sprite), path);
    EXPECT_EQ(Letters(*ImageHelper::LoadTextureFromAnywhere(path, folder)), (std::vector<std::string>{"R.", "Rk"}));

    // A folder without its separator still gets the file inside it.
    const std::string bare = world.TempDir() + "/bare";
    EXPECT_EQ(ImageHelper::SaveIcon(bare, sprite), bare + "/id-order-icon-wood.png");
}

TEST(ImageHelper, IconNamesNeverLeaveTheIconsFolder) {
    TestWorld world;
    const std::string folder = game::Constants::GetPathCachedIcons();
    auto texture = std::make_shared<Texture2D>(Picture({"R"}));
    // Names that climb out of the folder, contain separators of either kind, are absolute, empty
    // or not plain ASCII. Each must still end up as one file directly inside the folder.
    for (const char* name : {"../escape", "../../etc/passwd", "a/b", "..", ".", "", "/abs", "back\\slash", "dot.png",
                             "пила"}) {
        SCOPED_TRACE(name);
        auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 1, 1), {0.5f, 0.5f});
        sprite->name = name;
        std::string path = ImageHelper::SaveIcon(folder, sprite);
        ASSERT_FALSE(path.empty());
        // The folder ends with a separator, so its parent_path is the folder itself without that
        // separator, and the two sides can be compared.
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder).parent_path());
        EXPECT_TRUE(engine::FileExists(path));
    }
    // Plain names stay as they are; changed names keep apart by their digest.
    EXPECT_EQ(ImageHelper::IconFileName("id-item wood_1.v2"), "id-item wood_1.v2");
    // If separators were merely replaced by an underscore, "a/b", "a\b" and "a_b" would share one
    // file, and the icon written first would be shown for the others.
    EXPECT_NE(ImageHelper::IconFileName("a/b"), ImageHelper::IconFileName("a_b"));
    EXPECT_NE(ImageHelper::IconFileName("a/b"), ImageHelper::IconFileName("a\\b"));
    // rfind with position 0 tests only the beginning. The leading dot has become an underscore and
    // the second dot stays.
    EXPECT_EQ(ImageHelper::IconFileName("../x").rfind("_.", 0), 0u);
    // Long names are cut, here from 400 characters to at most 120.
    EXPECT_LE(ImageHelper::IconFileName(std::string(400, 'w')).size(), 120u);
    // Nothing was written beside the data folder.
    EXPECT_FALSE(fs::exists(world.TempDir() + "/data/escape.png"));
    EXPECT_FALSE(fs::exists(world.TempDir() + "/escape.png"));
}

TEST(ImageHelper, IconPathsFromASaveAreReadOnlyInsideTheIconsFolder) {
    TestWorld world;
    const std::string folder = game::Constants::GetPathCachedIcons();
    const std::string assets = world.TempDir() + "/assets";
    // Resource paths are looked up below this folder while the object lives, so "Icons/Axe" finds
    // resources/Icons/Axe.png in it.
    engine::ScopedAssetRoot root(assets);
    WriteAll(folder + "inside.png", Png(Picture({"R."})));
    WriteAll(world.TempDir() + "/data/outside.png", Png(Picture({"k"})));

    auto inside = ImageHelper::LoadTextureFromAnywhere(folder + "inside.png", folder);
    ASSERT_TRUE(inside);
    EXPECT_EQ(Letters(*inside), (std::vector<std::string>{"R."}));

    // The first path begins with the folder's own text and leaves it only through "..", so
    // comparing the beginnings of the paths would not be enough to refuse it. The second is
    // plainly somewhere else.
    for (std::string path : {folder + "../outside.png", world.TempDir() + "/data/outside.png"}) {
        SCOPED_TRACE(path);
        LogCapture::ExpectError("outside");
        EXPECT_EQ(ImageHelper::LoadTextureFromAnywhere(path, folder), nullptr);
    }
    // A path that is no file is a resource path: the resource is used.
    WriteAll(assets + "/resources/Icons/Axe.png", Png(Picture({"kk"})));
    auto resource = ImageHelper::LoadTextureFromAnywhere("Icons/Axe", folder);
    ASSERT_TRUE(resource);
    EXPECT_EQ(Letters(*resource), (std::vector<std::string>{"kk"}));
    // A resource that does not exist gives null, not the placeholder that undecodable bytes give.
    EXPECT_EQ(ImageHelper::LoadTextureFromAnywhere("Icons/None"), nullptr);
    // Without a folder to stay in, any file is read.
    EXPECT_TRUE(ImageHelper::LoadTextureFromAnywhere(world.TempDir() + "/data/outside.png"));
}

TEST(ImageHelper, BytesThatAreNoImageGiveAVisiblePlaceholder) {
    // No bytes at all give null. The placeholder is for data that is present but cannot be read as
    // an image.
    EXPECT_EQ(ImageHelper::LoadTextureFromBytes(std::string_view()), nullptr);
    LogCapture::ExpectError("Cannot decode an image of 5 bytes");
    auto placeholder = ImageHelper::LoadTextureFromBytes(std::string_view("junk!"));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->width(), 2);
    // Full red and blue without green, a magenta that stands out wherever it is drawn.
    EXPECT_EQ(placeholder->GetPixel32(1, 1), (Color32{255, 0, 255, 255}));
}

TEST(ImageHelper, AspectRatioOfTheScreen) {
    TestWorld world;
    engine::Screen::SetSize(1920, 1080);
    // Vertical is height over width, 1080 / 1920 = 0.5625. The second argument divides the result,
    // so the horizontal case gives 1.7778 / 2, about 0.8889.
    EXPECT_FLOAT_EQ(ImageHelper::GetAspectRatio(game::ScreenAspect::Vertical, 1.f), 0.5625f);
    EXPECT_FLOAT_EQ(ImageHelper::GetAspectRatio(game::ScreenAspect::Horizontal, 2.f), 1920.f / 1080.f / 2.f);
    // A value outside the enum gives 1.
    EXPECT_FLOAT_EQ(ImageHelper::GetAspectRatio(static_cast<game::ScreenAspect>(5), 1.f), 1.f);
}

TEST(ImageHelper, PixelsAndColours) {
    Texture2D t = Picture({"R.k"});
    // The picture is 3 x 1, so x 3 is the first column outside it. Reading outside gives clear and
    // does not wrap or clamp.
    EXPECT_EQ(ImageHelper::GetPixel(t, 3.f, 0.f), kClear);
    EXPECT_EQ(ImageHelper::GetPixel(t, 2.5f, 0.f), Color(0.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(ImageHelper::GetPixel(t, 1.9f, 0.99f), kWhite);
    // Coordinates are rounded down, so -0.1 becomes -1 and lies outside. Cutting off the fraction
    // would give column 0 and return red.
    EXPECT_EQ(ImageHelper::GetPixel(t, -0.1f, 0.f), kClear);
    EXPECT_TRUE(ImageHelper::IsEqualColor(kRed, Color(1.f, 0.f, 0.f, 1.f)));
    // The comparison has no tolerance and includes alpha.
    EXPECT_FALSE(ImageHelper::IsEqualColor(kRed, Color(1.f, 0.f, 0.f, 0.999f)));
    // The angle is in degrees: a quarter turn takes the point (1, 0) to (0, 1). Sine and cosine
    // are not exact there, hence the small tolerance.
    EXPECT_NEAR(ImageHelper::RotateX(90.f, 1.f, 0.f), 0.f, 1e-6f);
    EXPECT_NEAR(ImageHelper::RotateY(90.f, 1.f, 0.f), 1.f, 1e-6f);
}

TEST(ImageHelper, FloodFillClearsTheBackgroundUpToTheBorder) {
    // A red ring on white with a lone red speck outside it and white inside it.
    Texture2D t = Picture({
        "......",
        ".RRRR.",
        ".R..R.",
        ".RRRR.",
        "...R..",
    });
    // The fill starts outside and cannot cross the border colour, so the two white pixels enclosed
    // by the ring stay.
    auto kept = ImageHelper::RemoveBackground2(t, kRed, false);
    EXPECT_EQ(Letters(*kept), (std::vector<std::string>{"      ", " RRRR ", " R..R ", " RRRR ", "   R  "}));
    // A lone speck of the border colour does not stop the clearing when asked; the ring does.
    const Texture2D speck = Picture({".....", "..R..", ".....", ".RRR.", ".R.R.", ".RRR.", "....."});
    // The ring as it should look with its surroundings cleared, together with the empty row below
    // it. Both results below end with these four rows.
    const std::vector<std::string> ring{" RRR ", " R.R ", " RRR ", "     "};
    auto withOnce = ImageHelper::RemoveBackground2(speck, kRed, true);
    std::vector<std::string> expected{"     ", "     ", "     "};
    expected.insert(expected.end(), ring.begin(), ring.end());
    EXPECT_EQ(Letters(*withOnce), expected);
    // The one difference without the flag: the speck in the second row stays red.
    expected[1] = "  R  ";
    EXPECT_EQ(Letters(*ImageHelper::RemoveBackground2(speck, kRed, false)), expected);
    // Without alpha the cleared pixels read black, and the fill still ends.
    auto opaque = ImageHelper::RemoveBackground2(Picture({"...", ".R.", "..."}, TextureFormat::RGB24), kRed, false);
    EXPECT_EQ(Letters(*opaque), (std::vector<std::string>{"kkk", "kRk", "kkk"}));
}

TEST(ImageHelper, ScanRemovalClearsFromEveryEdgeAndMasksTheSource) {
    Texture2D mask = Picture({"....", ".RR.", "...."});
    Texture2D source = Picture({"kkkk", "kkkk", "kkkk"});
    // Both textures are changed in place. The mask decides which pixels go, and the same positions
    // are cleared in the source.
    ImageHelper::RemoveBackground(mask, kRed, source);
    EXPECT_EQ(Letters(mask), (std::vector<std::string>{"    ", " RR ", "    "}));
    // The source was black throughout, so the letters show that the surviving pixels keep their
    // own colour and do not take the mask's red.
    EXPECT_EQ(Letters(source), (std::vector<std::string>{"    ", " kk ", "    "}));
}

TEST(ImageHelper, ToolkitFilters) {
    Texture2D t = Picture({"R.", "k "});

    auto inverted = ImageHelper::InvertColors(t);
    // Red (255, 0, 0) turns to (0, 255, 255). Alpha is not inverted: the clear pixel below becomes
    // white but stays fully transparent.
    EXPECT_EQ(inverted->GetPixel32(0, 0), (Color32{0, 255, 255, 255}));
    EXPECT_EQ(inverted->GetPixel32(1, 1), (Color32{255, 255, 255, 0}));
    EXPECT_TRUE(inverted->mipChain());

    auto grey = ImageHelper::TextureToBW(&t);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->format(), TextureFormat::RGB24);
    // The grey is the plain mean of the three channels, 255 / 3 = 85, without weights for the eye.
    // The format has no alpha, so it reads as 255.
    EXPECT_EQ(grey->GetPixel32(0, 0), (Color32{85, 85, 85, 255}));
    EXPECT_EQ(ImageHelper::TextureToBW(nullptr), nullptr);
    // A texture without width has no pixels to convert and is treated like a missing one.
    Texture2D none(0, 3);
    EXPECT_EQ(ImageHelper::TextureToBW(&none), nullptr);

    auto alpha = ImageHelper::CopyAlpha(t, false);
    EXPECT_EQ(alpha->GetPixel32(1, 1).a, 0);
    Texture2D dest = Picture({"..", ".."});
    // Only the alpha is carried over. Pixel (1, 1) keeps the white of the target and takes alpha 0
    // from the source, which Letters shows as '?'.
    ImageHelper::CopyAlpha(t, dest, true);
    EXPECT_EQ(Letters(dest), (std::vector<std::string>{"..", ".?"}));
    EXPECT_EQ(dest.GetPixel32(1, 1), (Color32{255, 255, 255, 0}));

    auto copy = ImageHelper::GetReadableTextureCopy(t);
    EXPECT_EQ(Letters(*copy), Letters(t));

    // The edge filter sees only the red channel: a lone bright pixel is 4, its neighbours -1.
    Texture2D dot = Picture({"kkk", "kRk", "kkk"});
    // The filter returns the raw sum, 4 times 1 minus four dark neighbours, and does not limit it.
    // Limiting comes with storing in 8 bits, where the 4 below turns into 255.
    EXPECT_EQ(ImageHelper::GetColorAfterFilter(dot, 1, 1), Color(4.f, 4.f, 4.f, 1.f));
    auto contours = ImageHelper::TextureToContours(dot);
    EXPECT_EQ(contours->GetPixel32(1, 1), (Color32{255, 255, 255, 255}));

    // Cleared first, so that the line found below can only come from this call.
    LogCapture::Clear();
    // The means of the three pixels are 0, 1 and 1/3. Only white is above 0.5 and becomes grey;
    // the other two keep their colours.
    auto threshold = ImageHelper::TextureToContours2(Picture({"k.R"}), 0.5f);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Info, "LOW: 0, HIGH: 1"));
    EXPECT_EQ(threshold->GetPixel32(0, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(threshold->GetPixel32(1, 0), (Color32{128, 128, 128, 255}));  // brighter than 0.5
    EXPECT_EQ(threshold->GetPixel32(2, 0), (Color32{255, 0, 0, 255}));    // 1/3: kept
}

TEST(ImageHelper, DiscsAndRotation) {
    Texture2D canvas(5, 5);
    ImageHelper::DrawCircleIn(canvas, 1, 1, kRed, 2);
    // A pixel belongs to the disc when its squared distance is at most the squared radius. Three
    // columns out, x 3 is at distance 2 and still in, while (3, 0) has 4 + 1 = 5, more than 4, and
    // is out. What falls beyond the left and top edges is dropped and does not reappear on the
    // other side.
    EXPECT_EQ(Letters(canvas), (std::vector<std::string>{"RRR  ", "RRRR ", "RRR  ", " R   ", "     "}));

    Texture2D shaded(3, 3);
    ImageHelper::DrawCircle(shaded, Color(0.2f, 0.2f, 0.2f, 0.2f), 1, 1, 2);
    // 0.2 times 3 is 0.6, and 0.6 of 255 is 153. One pixel away with radius 2 the factor is 2.25,
    // which gives 0.45, or 114.75, rounded to 115.
    EXPECT_EQ(shaded.GetPixel32(1, 1), (Color32{153, 153, 153, 153}));  // 3x at the centre
    EXPECT_EQ(shaded.GetPixel32(0, 1), (Color32{115, 115, 115, 115}));  // 3 * (1 - 1/4)

    auto filled = ImageHelper::TextureFillCircles2(Picture({"   ", " R ", "   "}), kRed, kWhite, 1, false);
    // Radius 1 reaches the four direct neighbours but not the corners, whose squared distance is
    // 2.
    EXPECT_EQ(Letters(*filled), (std::vector<std::string>{" . ", "...", " . "}));
    auto byAlpha = ImageHelper::TextureFillCircles2(Picture({"   ", "  k"}), Color(0, 0, 0, 1), kWhite, 0, true);
    // Radius 0 paints just the matching pixel.
    EXPECT_EQ(Letters(*byAlpha), (std::vector<std::string>{"   ", "  ."}));
    auto byRed = ImageHelper::TextureFillCircles(Picture({"RRR", "RRR", "RRR"}), 0.5f, kWhite, 0);
    // The whole picture is red, yet only the middle is painted: pixels on the outer edge do not
    // become centres. The red itself is not carried into the result.
    EXPECT_EQ(Letters(*byRed), (std::vector<std::string>{"   ", " . ", "   "}));

    // No turn keeps the picture; a quarter turn moves the top-left pixel to the top right.
    const Texture2D square = Picture({"R..", "k..", "  ."});
    EXPECT_EQ(Letters(*ImageHelper::RotateTexture(square, 0.f)), Letters(square));
    // The turn is clockwise with row 0 at the top, so the bottom left 'k' moves to the top left.
    EXPECT_EQ(Letters(*ImageHelper::RotateTexture(Picture({"R.", "k "}), 90.f)), (std::vector<std::string>{"kR", " ."}));
    EXPECT_EQ(Letters(*ImageHelper::RotateTexture(square, 180.f)), (std::vector<std::string>{".  ", "..k", "..R"}));
}

TEST(TextureCacher, PicturesAreCachedByTheDigestOfTheirAddress) {
    TestWorld world;
    const std::string url = "https://pictures.example/avatar.png";
    // The name depends only on the digest of the address, so characters of the address itself do
    // not reach the file system.
    EXPECT_EQ(game::TextureCacher::GetCacheName(url), engine::Md5Hex(url) + ".png");
    EXPECT_EQ(game::TextureCacher::GetTexture(url), nullptr);

    // The temporary texture dies at the end of this statement, so ToCache has to be finished with
    // the pointer when it returns.
    ASSERT_TRUE(game::TextureCacher::ToCache(url, std::make_shared<Texture2D>(Picture({"R"})).get()));
    // The same address again: the later picture must replace the earlier one, as the "k." below
    // shows.
    ASSERT_TRUE(game::TextureCacher::ToCache(url, std::make_shared<Texture2D>(Picture({"k."})).get()));
    auto cached = game::TextureCacher::GetTexture(url);
    ASSERT_TRUE(cached);
    EXPECT_EQ(Letters(*cached), (std::vector<std::string>{"k."}));
    const std::string file = engine::Application::temporaryCachePath() + "/" + game::TextureCacher::GetCacheName(url);
    // Replacing a cached picture leaves no backup file beside it.
    EXPECT_FALSE(fs::exists(file + ".bak"));

    LogCapture::ExpectError("there is none");
    // A missing picture is reported through both the log and the return value.
    EXPECT_FALSE(game::TextureCacher::ToCache(url, nullptr));
}

} // namespace
