// Icons drawn from the colour emoji font through the pictogram table: what the table accepts and
// refuses, the word of the square that stands in for a missing pictogram, and what a player sees
// of an icon on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "../ui/UITestScene.h"
#include "LogCapture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Pictograms.h"
#include "engine/render/SdlTextures.h"
#include "engine/render/SoftwareRenderer.h"

using namespace engine;
using testsupport::LogCapture;
using uitest::UIScene;

namespace {

constexpr const char* kTable = R"({
    "format": "pictograms",
    "faces": {"id-character-gustav": {"disc": "#C0503C", "face": "🧔", "Glad": "😄"}},
    "icons": {
        "Icons/Items/wood1": "🪵",
        "Icons/Items/stone1": {"pictogram": "🪨", "word": "rock"},
        "Icons/Characters/gustav": {"face": "id-character-gustav"},
        "Portraits/GustavGlad": {"face": "id-character-gustav", "emotion": "Glad"},
        "Icons/Status/empty": {"blank": true},
        "Icons/Items/nothing-like-it": "\uDB80\uDC00"
    }
})";

// Call this before building the SdlTextures or SoftwareRenderer over the same root: the table is
// read while the textures are constructed, as the broken-table test shows by finding the error
// logged before it asks for a sprite.
void WriteTable(const std::string& root, const std::string& text) {
    // An ofstream does not create missing folders, so without this the write would fail without a
    // sound.
    std::filesystem::create_directories(root + "/resources/Icons");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file, so it is complete when the function returns.
    std::ofstream(root + "/resources/Icons/Pictograms.json") << text;
}

// The distinct colours of a texture's opaque pixels.
std::set<uint32_t> OpaqueColours(const Texture& t) {
    std::set<uint32_t> colours;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            Color32 c = t.At(x, y);
            // Partly see-through pixels are left out, so that soft edges of a flat shape do not
            // pass for a picture in many colours.
            if (c.a == 255) colours.insert(c.Packed());
        }
    }
    return colours;
}

} // namespace

// One table mixes good and bad entries, so that each fault is seen to cost only its own entry.
// Bad/UnknownFace names a face that is written in the file but was itself refused for lacking a
// disc, so a refused face counts as unknown to the icons.
TEST(PictogramTable, ReadsEntriesAndFacesAndLeavesOutOnlyWhatIsWrong) {
    std::vector<std::string> errors;
    PictogramTable table = PictogramTable::Parse(R"({
        "format": "pictograms",
        "faces": {
            "good": {"disc": "#102030", "face": "🧔", "Sad": "😢"},
            "no-disc": {"face": "🧔"},
            "bad-disc": {"disc": "reddish", "face": "🧔"},
            "no-plain-face": {"disc": "#102030", "Glad": "😄"}
        },
        "icons": {
            "Icons/A": "🪵",
            "Icons/B": {"pictogram": "🪨", "word": "rock"},
            "Icons/C": {"face": "good", "emotion": "Sad"},
            "Icons/D": {"face": "good"},
            "Icons/E": {"blank": true},
            "Bad/Number": 7,
            "Bad/Empty": "",
            "Bad/Both": {"pictogram": "🪨", "face": "good"},
            "Bad/Neither": {"word": "rock"},
            "Bad/UnknownFace": {"face": "no-disc"},
            "Bad/UnknownEmotion": {"face": "good", "emotion": "Glad"},
            "Bad/EmotionWithoutFace": {"pictogram": "🪨", "emotion": "Glad"},
            "Bad/UnknownKey": {"pictogram": "🪨", "colour": "red"},
            "Bad/Blank": {"blank": false}
        }
    })", errors);

    ASSERT_NE(table.Find("Icons/A"), nullptr);
    EXPECT_EQ(table.Find("Icons/A")->glyphs, "🪵");
    EXPECT_FALSE(table.Find("Icons/A")->disc);
    EXPECT_EQ(table.Find("Icons/A")->word, "a") << "the word comes from the path when the entry gives none";
    EXPECT_EQ(table.Find("Icons/B")->word, "rock");
    ASSERT_NE(table.Find("Icons/C"), nullptr);
    // With an emotion the glyph comes from that key of the face; without one, as for Icons/D
    // below, it comes from the plain "face" key.
    EXPECT_EQ(table.Find("Icons/C")->glyphs, "😢");
    EXPECT_EQ(table.Find("Icons/D")->glyphs, "🧔");
    ASSERT_TRUE(table.Find("Icons/D")->disc);
    EXPECT_EQ(*table.Find("Icons/D")->disc, *table.FaceDisc("good"));
    EXPECT_EQ(*table.FaceDisc("good"), Color::FromBytes(0x10, 0x20, 0x30));
    // A blank is an entry without glyphs, which is not the same as no entry: Find must still
    // return it, or the icon would turn into a labelled square.
    ASSERT_NE(table.Find("Icons/E"), nullptr);
    EXPECT_TRUE(table.Find("Icons/E")->glyphs.empty());
    // Fourteen icons are listed: A to E are kept and the nine under Bad/ are not.
    EXPECT_EQ(table.entries().size(), 5u) << "every Bad/ entry is left out";
    EXPECT_FALSE(table.FaceDisc("no-disc"));
    EXPECT_FALSE(table.FaceDisc("bad-disc"));
    EXPECT_FALSE(table.FaceDisc("no-plain-face"));

    // Each fault names where it is.
    for (const char* where : {"faces.no-disc", "faces.bad-disc.disc", "faces.no-plain-face", "icons.Bad/Number", "icons.Bad/Empty",
                              "icons.Bad/Both", "icons.Bad/Neither", "icons.Bad/UnknownFace.face", "icons.Bad/UnknownEmotion.emotion",
                              "icons.Bad/EmotionWithoutFace.emotion", "icons.Bad/UnknownKey.colour", "icons.Bad/Blank"}) {
        // rfind with position 0 can only match at the start, so this asks whether some error
        // begins with the place. The order of the errors does not matter, and further errors would
        // not fail the test.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.rfind(where, 0) == 0; }))
            << where;
    }
}

TEST(PictogramTable, ABrokenFileGivesAnEmptyTableAndItsReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The cases fail at successive depths: text that does not parse, a root that is not an object,
    // another format's name, and icons of the wrong type.
    for (const Case& c : {Case{"{\"icons\": ", "not valid JSON"}, Case{"[1, 2]", "a JSON object"},
                          Case{R"({"format": "animator", "icons": {}})", "format"},
                          Case{R"({"icons": ["Icons/A"]})", "icons: must be an object"}}) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        PictogramTable table = PictogramTable::Parse(c.text, errors);
        EXPECT_TRUE(table.empty());
        // This has to stop the test when there is no error, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
}

TEST(PictogramTable, FallbackWordIsAShortWordNeverAnId) {
    struct Case {
        const char* path;
        const char* word;
    };
    // The expected words show the rules together: numbers go, a word such as "tool" or
    // "silhouette" gives way to the one that says more, capitals split words, and "hard coins"
    // keeps both of its words. For "tool-1" nothing useful is left, so the folder's name stands
    // in; with no name at all the word is "?".
    for (const Case& c : {Case{"Icons/Items/wood1", "wood"}, Case{"Icons/Items/tool-hammer1", "hammer"},
                          Case{"Icons/Items/battle-armor-jacket-5", "jacket"}, Case{"Icons/Buildings/storage-2-order", "storage"},
                          Case{"Icons/Characters/gustav-silhouette", "gustav"}, Case{"Portraits/GustavGlad", "gustav glad"},
                          Case{"Icons/Items/hard-coins", "hard coins"}, Case{"Icons/Items/tool-1", "items"},
                          Case{"wood", "wood"}, Case{"", "?"}, Case{"Icons/", "?"}}) {
        EXPECT_EQ(PictogramFallbackWord(c.path), c.word) << c.path;
    }
}

TEST(Pictograms, AnIconIsAColourPictureDrawnOncePerSize) {
    testsupport::TestWorld world;
    WriteTable(world.TempDir(), kTable);
    SdlTextures textures(world.TempDir());
    // Stops here when the font is missing, since every icon would then be a 64-pixel square and
    // the sizes and colours below would mean nothing.
    ASSERT_TRUE(textures.pictogramFontAvailable()) << "install fonts-noto-color-emoji";

    // 45 rounds up to 48, the next multiple of 8. Requests from 41 to 48 share that step, which is
    // why 48 and 41 below must return this very pointer and not just an equal picture.
    const Texture* wood = textures.SpriteAtSize("Icons/Items/wood1", 45);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->width, 48) << "drawn at the next step of 8 pixels";
    EXPECT_EQ(wood->height, 48);
    EXPECT_GT(OpaqueColours(*wood).size(), 40u) << "a picture in many colours, not a flat square";
    Vector2 size;
    EXPECT_FALSE(textures.SpriteSize("Icons/Items/wood1", size)) << "a pictogram fills its rect";

    // Kept: asking again, at any size of the same step, draws nothing new.
    const size_t drawn = textures.pictogramDrawings();
    EXPECT_EQ(textures.SpriteAtSize("Icons/Items/wood1", 48), wood);
    EXPECT_EQ(textures.SpriteAtSize("Icons/Items/wood1", 41), wood);
    EXPECT_EQ(textures.pictogramDrawings(), drawn);
    const Texture* large = textures.SpriteAtSize("Icons/Items/wood1", 300);
    // Steps are coarser for large sizes: multiples of 8 would give 304 for 300.
    EXPECT_EQ(large->width, 320);
    EXPECT_EQ(textures.Sprite("Icons/Items/wood1")->width, SdlTextures::kPictogramDefaultSize);
    // The request for 300 and the one without a size may add only one drawing between them.
    EXPECT_EQ(textures.pictogramDrawings(), drawn + 1);

    // A blank icon draws nothing at all.
    const Texture* blank = textures.SpriteAtSize("Icons/Status/empty", 64);
    // A blank yields a real texture, not null, and its pixels are clear.
    ASSERT_NE(blank, nullptr);
    // Pixels are four bytes each with alpha last, so the walk starts at 3 and checks alpha alone;
    // the colour bytes of a clear pixel do not matter.
    for (size_t i = 3; i < blank->rgba.size(); i += 4) EXPECT_EQ(blank->rgba[i], 0);
}

TEST(Pictograms, APortraitIsItsFaceOnADiscOfTheShirtColour) {
    testsupport::TestWorld world;
    WriteTable(world.TempDir(), kTable);
    SdlTextures textures(world.TempDir());
    // The same colour as the disc "#C0503C" in kTable; the two must be changed together.
    const Color32 shirt = Color32::From(Color::FromBytes(0xC0, 0x50, 0x3C));
    for (const char* path : {"Icons/Characters/gustav", "Portraits/GustavGlad"}) {
        SCOPED_TRACE(path);
        const Texture* t = textures.SpriteAtSize(path, 128);
        ASSERT_NE(t, nullptr);
        // In a picture 128 pixels wide and high, rows 4 and 123 both lie four pixels in from an
        // edge, within the disc of radius 64 but clear of the face. Pixel (1, 1) is about 88 from
        // the centre, well outside.
        EXPECT_EQ(t->At(64, 4), shirt) << "the disc's rim, above the face";
        EXPECT_EQ(t->At(64, 123), shirt) << "and below it";
        EXPECT_EQ(t->At(1, 1).a, 0) << "outside the disc: clear";
        // The disc alone is one flat colour, so this many can only come from the face drawn on it.
        EXPECT_GT(OpaqueColours(*t).size(), 40u);
    }
    // The same character, another emotion: the same disc, another face.
    EXPECT_NE(textures.SpriteAtSize("Icons/Characters/gustav", 128)->rgba, textures.SpriteAtSize("Portraits/GustavGlad", 128)->rgba);
}

TEST(Pictograms, WithoutAPictogramAnIconIsALabelledSquare) {
    struct Case {
        const char* name;
        const char* font;
        const char* path;
    };
    // No entry; an entry the font has no glyph for; and every entry while the font is missing.
    for (const Case& c : {Case{"no entry", SdlTextures::kPictogramFont, "Icons/Items/tool-hammer1"},
                          Case{"no glyph", SdlTextures::kPictogramFont, "Icons/Items/nothing-like-it"},
                          Case{"no font", "/nonexistent/Emoji.ttf", "Icons/Items/wood1"}}) {
        SCOPED_TRACE(c.name);
        testsupport::TestWorld world;
        WriteTable(world.TempDir(), kTable);
        // Cleared on every pass, so the warning checked after the loop can only come from the last
        // case. The missing font must therefore stay last in the list.
        LogCapture::Clear();
        SdlTextures textures(world.TempDir(), c.font);
        const Texture* t = textures.SpriteAtSize(c.path, 100);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 64) << "the square has one size";
        // Mostly one flat colour, with a dark word across its middle.
        std::map<uint32_t, int> counts;
        int dark = 0;
        for (int y = 0; y < t->height; ++y) {
            for (int x = 0; x < t->width; ++x) {
                const Color32 p = t->At(x, y);
                ++counts[p.Packed()];
                // Only opaque pixels count as dark, so the clear corners are not taken for part of
                // the word.
                if (p.a == 255 && p.r < 80 && p.g < 80 && p.b < 80) ++dark;
            }
        }
        // The count of the most frequent colour. It must pass 2048 of the 4096 pixels, which
        // leaves room for the word and the corners but not for a picture.
        const int flat = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->second;
        EXPECT_GT(flat, 64 * 64 / 2);
        EXPECT_GT(dark, 20) << "a word is written on it";
        EXPECT_EQ(t->At(0, 0).a, 0) << "rounded corners";
        // The counter covers pictograms alone. A square does not raise it, even when the table has
        // an entry whose glyph the font lacks.
        EXPECT_EQ(textures.pictogramDrawings(), 0u);
    }
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Warning, "fonts-noto-color-emoji")) << "a missing font is a warning, not a failed start";
}

TEST(Pictograms, ABrokenTableIsLoggedAndItsIconsAreSquares) {
    testsupport::TestWorld world;
    WriteTable(world.TempDir(), R"({"format": "pictograms", "icons": {"Icons/Items/wood1": 12}})");
    // Announced before the textures are built, because the constructor is what logs the error.
    LogCapture::ExpectError("Pictogram table");
    SdlTextures textures(world.TempDir());
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Error, "icons.Icons/Items/wood1"));
    // The width tells the two apart: a pictogram asked for at 48 would be 48 wide, while the
    // square is 64 whatever is asked.
    EXPECT_EQ(textures.SpriteAtSize("Icons/Items/wood1", 48)->width, 64);
}

TEST(Pictograms, TheScreenShowsAnIconAsAColourPictureAtItsRect) {
    UIScene ui;
    Screen::SetSize(320, 180);
    WriteTable(ui.world.TempDir(), kTable);
    SoftwareRenderer renderer(ui.world.TempDir());
    // The scene has no camera, so this colour fills the frame behind the UI and is what the pixel
    // outside the rect must still show.
    renderer.emptyColor = Color::white();
    ui.ImageAt("Wood", Rect(100, 50, 40, 40)).SetSprite("Icons/Items/wood1");
    renderer.Render(ui.world.scene());
    const Framebuffer& fb = *renderer.framebuffer();
    std::set<uint32_t> inside;
    // The rect starts at (100, 50) and is 40 by 40, so the loops visit columns 100 to 139 and rows
    // 50 to 89, and column 99 is the first one outside.
    for (int y = 50; y < 90; ++y)
        for (int x = 100; x < 140; ++x) inside.insert(fb.GetPixel(x, y).Packed());
    EXPECT_GT(inside.size(), 30u);
    EXPECT_EQ(fb.GetPixel(99, 70), Color32::From(Color::white())) << "nothing outside the rect";
    // The frame after draws nothing new.
    const size_t drawn = renderer.textures().pictogramDrawings();
    // The scene and the icon's size are unchanged, so the second frame must be served from the
    // picture already kept.
    renderer.Render(ui.world.scene());
    EXPECT_EQ(renderer.textures().pictogramDrawings(), drawn);
}
