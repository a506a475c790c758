// The location generated around the van's map tile: its grid of rectangles, which tile takes
// which rectangle, the weighted draws, a layout that follows each tile's seed, what a taken object
// leaves behind, and that nothing lands on a building's cells or on a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "characters/CharacterView.h"
#include "core/CommonHelper.h"
#include "core/MessageBase.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "data/items/LocationGeneration2Profile.h"
#include "data/records/GDM_Van.h"
#include "data/records/TileMapData.h"
#include "data/saves/RecordText.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "location/BuildingSystem.h"
#include "location/ResourceView.h"
#include "location/animals/AnimalController.h"
#include "location/animals/AnimalStateWalk2.h"
#include "location/generator/BigObjectsCreatorCustomObjects.h"
#include "location/generator/LocationGenerator2.h"
#include "location/generator/MapTileDescriptor.h"

using namespace game;
using engine::Vector2Int;
using engine::Vector3;

namespace {

// Plain stand-ins for the shipped art: resources that need no design data, and an animal that
// roams a rectangle.
const std::pair<const char*, const char*> kTemplates[] = {
    {"Gen/Tree", R"({"name": "Tree", "components": {"ResourceView": {}}})"},
    {"Gen/Rock", R"({"name": "Rock", "components": {"ResourceView": {}}})"},
    {"Gen/Stick", R"({"name": "Stick", "components": {"ResourceView": {}}})"},
    {"Gen/Beast", R"({"name": "Beast", "components": {"AnimalController": {"stateRoots": ["#idle", "#walk"]}},
                      "children": [{"name": "Idle", "id": "idle", "components": {"AnimalStateIdle": {}}},
                                   {"name": "Walk", "id": "walk", "components": {"AnimalStateWalk2": {}}}]})"},
};

// The percent is the entry's share in a weighted draw. An empty path list is allowed and gives an
// entry that takes up its share but has nothing to place.
TinyObjectData Entry(int percent, std::vector<std::string> paths) {
    TinyObjectData data;
    data.Probability = percent;
    for (auto& p : paths) data.Prefabs.emplace_back(p);
    return data;
}

// Builds the smallest design data the generator can work with. A bigCount with equal ends, such as
// {3, 3}, fixes the number of big objects per tile, which the tests that count exactly rely on.
GameDataTables Tables(int campCells, Vector2Int bigCount) {
    GameDataTables tables;
    auto van = std::make_unique<GDM_Van>();
    VanLevelParameters row;
    // The camp value decides the size of the grid: 1 gives 3 rectangles a side and 2 gives 5, that
    // is 2 * n + 1.
    row.ConsideAdvMapCellsRadiusForCamp = {campCells, campCells};
    van->SetLevelParameters({row});
    tables.modules.push_back(std::move(van));

    LocationGeneration2Profile& p = tables.locGen2;
    p.TinyObjectCountRange = {6, 9};
    TinyObjectsTileInfo tiny;
    // Only Neutral has a scheme for small objects. Tiles of other types fall back on it, so every
    // rectangle gets its sticks.
    tiny.TileResType = {LocationResourceType::Neutral};
    tiny.ObjectData = {Entry(100, {"Gen/Stick"})};
    p.TileSchemesForTinyObjects = {tiny};
    BigObjectsTileInfo wood;
    // Stone shares the scheme of Wood although no creator below accepts Stone. That gap is
    // deliberate input for the test of the missing creator.
    wood.TileResType = {LocationResourceType::Wood, LocationResourceType::Stone};
    wood.ObjectData = {Entry(70, {"Gen/Tree"}), Entry(30, {"Gen/Rock"})};
    wood.TiersData = {{{TileTier::Tier1, TileTier::Tier2}, bigCount}};
    BigObjectsTileInfo beasts;
    beasts.TileResType = {LocationResourceType::Boar};
    beasts.ObjectData = {Entry(100, {"Gen/Beast"})};
    beasts.TiersData = {{{TileTier::Tier1}, bigCount}};
    p.TileSchemesForBigObjects = {wood, beasts};
    return tables;
}

// Builds the tile through its saved record, the way a loaded game does. Positions are in tenths of
// a map unit, so {10, 0} lies one unit east of the origin. The new tile has no progress values
// yet; its first generation fills them in.
std::shared_ptr<TileMapData> Tile(Vector2Int pos, LocationResourceType type, int seed, TileTier tier = TileTier::Tier1) {
    ServerPlayerAdventureMapTileMapData record;
    record.Pos = TileToRecordText(pos);
    record.LocResType = static_cast<int>(type);
    record.Tier = static_cast<int>(tier);
    record.SeedValue = seed;
    auto tile = std::make_shared<TileMapData>();
    tile->Deserialize(record, {});
    return tile;
}

// A generated location of its own: the design data above, the two roots, the creators and
// (when asked) the camp's placement grid.
struct GeneratorWorld {
    // Declared first and so destroyed last: the asset root below points into this world's
    // temporary directory and has to go before it.
    testsupport::TestWorld world;
    std::unique_ptr<engine::ScopedAssetRoot> root;
    // These three pointers do not own their objects, which live in the scene and are valid only as
    // long as the world is.
    GameData* gameData = nullptr;
    LocationGenerator2* generator = nullptr;
    BuildingSystem* grid = nullptr;
    std::shared_ptr<const engine::TemplateAsset> gridTemplate;

    explicit GeneratorWorld(int campCells = 1, Vector2Int bigCount = {4, 6}, bool withGrid = false) {
        for (const auto& [path, text] : kTemplates) {
            const std::string file = world.TempDir() + "/resources/" + path + ".json";
            // The template paths contain a folder, and an output stream does not create one. For
            // Gen/Tree the file ends in /resources/Gen/Tree.json, and cutting at the last slash
            // leaves the folder to make.
            engine::MakeDirectories(file.substr(0, file.rfind('/')));
            // The stream is a temporary, so the file is written and closed at the end of this
            // statement, before anything can load it.
            std::ofstream(file) << text;
        }
        root = std::make_unique<engine::ScopedAssetRoot>(world.TempDir());
        gameData = &world.CreateWith<GameData>("GameData");
        gameData->SetTables(Tables(campCells, bigCount));
        // The grid is built only on request. Without it the generator has no building cells to
        // keep clear of.
        if (withGrid) {
            gridTemplate = engine::TemplateAsset::Parse(R"({"name": "BuildingSystem", "id": "grid",
                "components": {"Grid": {}, "BuildingSystem": {"_gridLayout": "#grid", "_mainTilemap": "#tiles"}},
                "children": [{"name": "Tiles", "id": "tiles", "transform": {"rotation": [90, 0, 0]}, "components": {"TileMap": {}}}]})",
                                                        "Test/Grid", "Grid.json");
            grid = engine::Instantiate(*gridTemplate)->GetComponent<BuildingSystem>();
        }
        engine::GameObject& location = world.Create("GeneratedLocation");
        engine::GameObject& tiny = world.Create("TinyObjects", &location);
        engine::GameObject& big = world.Create("BigObjects", &location);
        auto& plain = world.CreateWith<BigObjectsCreatorBase>("Plain", &location);
        auto& animals = world.CreateWith<BigObjectsCreatorAnimals>("Animals", &location);
        generator = &world.CreateWith<LocationGenerator2>("Generator", &location);
        // The second service is left null, so these tests cover generation without it.
        generator->SetServices(gameData, nullptr);
        generator->SetRoots(&tiny.transform(), &big.transform());
        if (grid) generator->SetBuildingSystem(grid);
        BigObjectCreatorScheme woods, beasts;
        // Neutral has a creator here but no scheme for big objects in the tables, the reverse of
        // Stone. Each of the two types therefore stops at a different step of the generation.
        woods.ResTypes = {LocationResourceType::Wood, LocationResourceType::Neutral};
        woods.ObjectsCreator = engine::Ref<IBigObjectsCreator>(static_cast<IBigObjectsCreator*>(&plain));
        beasts.ResTypes = {LocationResourceType::Boar};
        beasts.ObjectsCreator = engine::Ref<IBigObjectsCreator>(static_cast<IBigObjectsCreator*>(&animals));
        generator->SetCreators({woods, beasts});
        // The step comes after all roots, services and creators are set, so whatever the
        // components do when they start finds them in place.
        world.Step();
    }
    // Runs before the members are destroyed. Each world writes its templates under the same paths,
    // so cached ones must not pass from one world to the next.
    ~GeneratorWorld() { engine::Assets::ClearCache(); }

    std::vector<engine::GameObject*> Big() const {
        std::vector<engine::GameObject*> objects;
        engine::Transform* r = generator->BigObjectsRoot();
        for (size_t i = 0; i < r->childCount(); ++i) {
            // A destroyed object stays a child of the root until the destruction is carried out.
            // Without this check, a second generation in the same world could count the old layout
            // along with the new one.
            if (!r->GetChild(i)->gameObject().IsDestroyPending()) objects.push_back(&r->GetChild(i)->gameObject());
        }
        return objects;
    }
    std::vector<engine::GameObject*> Tiny() const {
        std::vector<engine::GameObject*> objects;
        engine::Transform* r = generator->TinyObjectsRoot();
        for (size_t i = 0; i < r->childCount(); ++i) {
            // The same filter as for the big objects, so both lists hold only what still stands.
            if (!r->GetChild(i)->gameObject().IsDestroyPending()) objects.push_back(&r->GetChild(i)->gameObject());
        }
        return objects;
    }
    // The big objects' kinds and places (to a millimetre), in the order of their tile indices.
    std::string Digest() const {
        std::vector<std::string> lines;
        for (engine::GameObject* o : Big()) {
            const Vector3 p = o->transform().position();
            // Every big object carries a descriptor with its tile and index, and the result is
            // used unchecked. Small objects are left out of the digest, since they are not tied to
            // a tile's seed.
            const auto* d = o->GetComponent<MapTileDescriptor>();
            std::ostringstream line;
            line << d->TilePos().x << "," << d->TilePos().y << "#" << d->Index() << " " << o->GetName() << " "
                 << std::lround(p.x * 1000.f) << " " << std::lround(p.z * 1000.f);
            lines.push_back(line.str());
        }
        // Sorting takes the order of the children out of the comparison, so two digests differ
        // only when a kind, a place or an index does.
        std::sort(lines.begin(), lines.end());
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }
};

const std::vector<std::shared_ptr<TileMapData>> kNoTiles;

} // namespace

TEST(LocationGenerator, TheGridHasOneRectangleOf18UnitsPerCellOfTheVansCampArea) {
    struct Case {
        int campCells;
        int side;
        engine::Rect corner;   // key (0, 0): the row farthest along +z, the column farthest along -x
    };
    const Case cases[] = {
        {1, 3, {-27.f, 9.f, 18.f, 18.f}},
        {2, 5, {-45.f, 27.f, 18.f, 18.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.campCells);
        GeneratorWorld w(c.campCells);
        w.generator->GenerateNow(kNoTiles, {});
        ASSERT_EQ(w.generator->Radius(), c.side);
        EXPECT_EQ(w.generator->TileRects().size(), static_cast<size_t>(c.side * c.side));
        // Integer division gives the middle key: 3 / 2 = 1 and 5 / 2 = 2. That rectangle is
        // centred on the origin, from -9 to 9 on both axes.
        const int h = c.side / 2;
        const engine::Rect centre = w.generator->TileRects().at({h, h});
        EXPECT_FLOAT_EQ(centre.xMin(), -9.f);
        EXPECT_FLOAT_EQ(centre.xMax(), 9.f);
        EXPECT_FLOAT_EQ(centre.yMin(), -9.f);
        EXPECT_FLOAT_EQ(centre.yMax(), 9.f);
        // The y of a rectangle stands for z in the world. With 5 a side, the grid reaches 2.5 * 18
        // = 45 units from the origin, so the corner starts at x = -45 and at z = 45 - 18 = 27.
        const engine::Rect corner = w.generator->TileRects().at({0, 0});
        EXPECT_FLOAT_EQ(corner.x, c.corner.x);
        EXPECT_FLOAT_EQ(corner.y, c.corner.y);
        // Without tiles every rectangle is neutral ground with its small objects.
        EXPECT_TRUE(w.generator->TakenKeys().empty());
        // The lower end of the range, 6, holds for each rectangle: at least 54 small objects for 3
        // a side and 150 for 5.
        EXPECT_GE(w.Tiny().size(), static_cast<size_t>(6 * c.side * c.side));
        EXPECT_TRUE(w.Big().empty());
    }
}

TEST(LocationGenerator, ATileTakesTheRectangleOfItsOffsetTurnedByAnEighthTurn) {
    struct Case {
        Vector2Int tilePos;   // tenths
        std::pair<int, int> key;
    };
    // Camp at map (2.0, 3.0); three rectangles a side, the centre is (1, 1).
    const Vector3 centre{2.f, 0.f, 3.f};
    // The rows fit a key of the centre plus (dx + dy) * 0.71 and (dx - dy) * 0.71, rounded and
    // then held inside the grid. For {90, 90} the offset is (7, 6), which gives 9.2 and 0.71, so 9
    // and 1; added to the centre and limited to 2, both become 2.
    const Case cases[] = {
        {{20, 30}, {1, 1}},     // the camp's own tile
        {{30, 30}, {2, 2}},     // one unit east: 45 degrees, both components 0.71 -> 1
        {{10, 30}, {0, 0}},     // one unit west
        {{20, 40}, {2, 0}},     // one unit north
        {{90, 90}, {2, 2}},     // far away: the grid's border
        {{-90, 30}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocationGenerator2::KeyOfTile(c.tilePos, centre, 3), c.key) << c.tilePos.x << "," << c.tilePos.y;
    }
    // The turned components go to the nearest whole number, halves to the even one.
    const std::pair<float, int> rounding[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {0.49f, 0}, {0.51f, 1}};
    // The rule shows only at the halves: rounding away from zero would turn 0.5 into 1 and 2.5
    // into 3, and a tile on such a border would land in the neighbouring rectangle.
    for (const auto& [value, expected] : rounding) EXPECT_EQ(LocationGenerator2::RoundHalfToEven(value), expected) << value;
}

TEST(LocationGenerator, AWeightedDrawTakesTheEntryWhoseShareHoldsIt) {
    TinyObjectsTileInfo info;
    info.ObjectData = {Entry(30, {"a"}), Entry(30, {"b"}), Entry(40, {"c"})};
    // The shares add up to borders at 0.3, 0.6 and 1.0. A draw exactly on a border belongs to the
    // entry below it, so 0.3 is still a, while 0.55 falls to b and 1.0 to c.
    const std::pair<float, const char*> draws[] = {{0.f, "a"}, {0.25f, "a"}, {0.3f, "a"}, {0.55f, "b"}, {1.f, "c"}};
    for (const auto& [p, expected] : draws) {
        const TinyObjectData* chosen = info.GetDataForProbability(p);
        ASSERT_NE(chosen, nullptr) << p;
        EXPECT_EQ(chosen->Prefabs.front().path, expected) << p;
    }
    // Shares that fall short of a whole still place something: the last entry with templates.
    TinyObjectsTileInfo shortOne;
    // The shares end at 0.9, so a draw of 0.95 lies past all of them. The last entry has no
    // templates and is passed over, which leaves b.
    shortOne.ObjectData = {Entry(50, {"a"}), Entry(30, {"b"}), Entry(10, {})};
    ASSERT_NE(shortOne.GetDataForProbability(0.95f), nullptr);
    EXPECT_EQ(shortOne.GetDataForProbability(0.95f)->Prefabs.front().path, "b");
    // With no entries at all there is nothing to fall back on, so callers must be ready for null.
    EXPECT_EQ(TinyObjectsTileInfo{}.GetDataForProbability(0.5f), nullptr);
}

TEST(LocationGenerator, TheSameTilesGiveTheSameLayoutOnEveryRunAndOtherTilesAnother) {
    // Makes new tiles on every call. Reused ones would carry the progress values of the first run
    // into the second, and the runs would no longer start alike.
    const auto tiles = [](int seed) {
        return std::vector<std::shared_ptr<TileMapData>>{Tile({0, 0}, LocationResourceType::Wood, seed),
                                                        Tile({10, 0}, LocationResourceType::Wood, seed + 1),
                                                        Tile({0, 10}, LocationResourceType::Boar, seed + 2)};
    };
    std::map<int, std::string> digests;
    for (int seed : {11, 12, 907}) {
        std::string first;
        for (int run = 0; run < 2; ++run) {
            GeneratorWorld w;
            // Another run has drawn other numbers before: the layout must not care.
            for (int i = 0; i < run * 17; ++i) engine::Random::Shared().value();
            // Run 0 starts from the shared generator as it is, run 1 after 17 extra draws. Equal
            // digests show that the layout follows the seeds of the tiles and not the shared
            // sequence.
            w.generator->GenerateNow(tiles(seed), {});
            const std::string digest = w.Digest();
            // Three tiles with at least 4 objects each make 12; the 3 taken off allow for objects
            // that find no free place.
            EXPECT_GE(w.Big().size(), 4u * 3u - 3u) << "most objects stand";
            if (run == 0) first = digest;
            else EXPECT_EQ(digest, first) << "seed " << seed;
        }
        digests[seed] = first;
    }
    // Seeds 11 and 12 overlap, giving the tiles 11, 12, 13 and 12, 13, 14. The layouts must still
    // differ, because each tile now has another seed than before.
    EXPECT_NE(digests[11], digests[12]);
    EXPECT_NE(digests[12], digests[907]);
}

TEST(LocationGenerator, ATakenObjectStaysTakenAndTheOthersKeepTheirPlacesAndKinds) {
    GeneratorWorld w(1, {3, 3});
    auto tile = Tile({0, 0}, LocationResourceType::Wood, 4242);
    int saves = 0;
    // Counts the save requests from before the first generation, so that the first visit and the
    // repeated one can be told apart.
    auto token = CommonHelper::ListenEvent(SystemMessagesConstants::MSG_NEED_SAVE_NOW, [&](const MessageBase&) { ++saves; });

    w.generator->GenerateNow({tile}, {});
    // One value per big object, in index order: 1 while it stands and 0 once it is taken.
    EXPECT_EQ(tile->ProgressValues(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(saves, 1) << "a tile's first layout is saved";
    std::map<int, std::pair<std::string, Vector3>> first;
    for (engine::GameObject* o : w.Big()) {
        first[o->GetComponent<MapTileDescriptor>()->Index()] = {o->GetName(), o->transform().position()};
    }
    ASSERT_EQ(first.size(), 3u);

    // The player camped here and took object 1.
    tile->UsingNow();
    // Marks the middle object, so that one object before it and one after it are left to compare.
    tile->SetProgressValue(1, 0);
    w.generator->GenerateNow({tile}, {});
    w.world.Step();
    EXPECT_EQ(saves, 1) << "nothing new to save";
    std::map<int, std::pair<std::string, Vector3>> second;
    for (engine::GameObject* o : w.Big()) {
        second[o->GetComponent<MapTileDescriptor>()->Index()] = {o->GetName(), o->transform().position()};
    }
    ASSERT_EQ(second.size(), 2u);
    // The index of the taken object stays empty. The others keep 0 and 2 and are not numbered
    // anew, as the saved values are found by index.
    EXPECT_FALSE(second.count(1));
    for (int i : {0, 2}) {
        // Object 2 is the telling one: if the taken object used up no random draws, everything
        // after it would get other numbers and so another kind or place.
        EXPECT_EQ(second[i].first, first[i].first);
        EXPECT_LT(Vector3::Distance(second[i].second, first[i].second), 1e-4f);
    }
    // Clearing the last layout took nothing from the tile.
    EXPECT_EQ(tile->ProgressValues(), (std::vector<int>{1, 0, 1}));
}

TEST(LocationGenerator, ABigObjectCarriesItsTilesIdAndTheParameterThatMarksItTaken) {
    GeneratorWorld w(1, {2, 2});
    w.generator->GenerateNow({Tile({-30, 70}, LocationResourceType::Wood, 5)}, {});
    // Lets the resources start before their ids are read, since a resource could replace its id at
    // that point.
    w.world.Step();
    ASSERT_EQ(w.Big().size(), 2u);
    for (engine::GameObject* o : w.Big()) {
        const int index = o->GetComponent<MapTileDescriptor>()->Index();
        auto* resource = o->GetComponent<ResourceView>();
        ASSERT_NE(resource, nullptr);
        // The x of -30 brings its own minus sign after the hyphen, hence the double one: object 0
        // is map-tile--30-70-0.
        EXPECT_EQ(resource->Id(), "map-tile--30-70-" + std::to_string(index)) << "kept after the resource starts";
        const auto& prms = resource->GetActionParameters()->ForCompleteOrder();
        ASSERT_EQ(prms.size(), 1u);
        EXPECT_EQ(prms[0].ParamName(), "map-tile-desc");
        // Commas separate the fields here, so a negative position cannot be mistaken for a
        // separator: object 1 gives -30,70,1,0.
        EXPECT_EQ(prms[0].ParamValue(), "-30,70," + std::to_string(index) + ",0");
    }
    // Small objects are scattered anew on every visit: none is ever recorded as taken.
    for (engine::GameObject* o : w.Tiny()) EXPECT_TRUE(o->GetComponent<ResourceView>()->IsRenewable());
}

TEST(LocationGenerator, NothingLandsOnABuildingsCellsOrOnACharacter) {
    // The camp's storage (8 x 8 cells about the origin) and a character stand in the middle rectangle.
    const Vector3 character{6.f, 0.f, -6.f};
    int landedInTheWayWithoutThem = 0;
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        for (bool occupied : {false, true}) {
            // Each seed runs twice with the same grid and only the obstacles differ. The high
            // count of 8 to 10 big objects makes it likelier that some would land in the way.
            GeneratorWorld w(1, {8, 10}, true);
            if (occupied) {
                engine::GameObject& storage = w.world.Create("Storage");
                w.grid->AddOccupiedCells(storage.transform(), {}, 8, 8);
                // Checks the setup itself: if the storage had marked no cells, the checks further
                // down would pass without testing anything.
                ASSERT_TRUE(w.grid->IsCellOccupied(w.grid->Cell({0.f, 0.f, 0.f})));
                w.world.CreateWith<CharacterView>("Character").transform().SetPosition(character);
            }
            // The storage and the character must stand before this call, because places are chosen
            // during the generation.
            w.generator->GenerateNow({Tile({0, 0}, LocationResourceType::Wood, seed)}, {});
            std::vector<engine::GameObject*> all = w.Big();
            for (engine::GameObject* o : w.Tiny()) all.push_back(o);
            for (engine::GameObject* o : all) {
                const Vector3 p = o->transform().position();
                const bool onCharacter = Vector3::Distance(p, character) < 1.f;
                if (!occupied) {
                    // The free run only counts hits, adding 1 for a place near the character or
                    // within 3 units of the origin on both axes, where the storage would stand.
                    landedInTheWayWithoutThem += onCharacter || (std::fabs(p.x) < 3.f && std::fabs(p.z) < 3.f);
                    continue;
                }
                // (Outside the grid the cells are marked only to keep buildings in.)
                const engine::Vector2Int cell = w.grid->Cell(p);
                EXPECT_FALSE(w.grid->IsInsideGrid(cell) && w.grid->IsCellOccupied(cell))
                    << o->GetName() << " at " << p.x << ", " << p.z;
                EXPECT_FALSE(onCharacter) << o->GetName() << " at " << p.x << ", " << p.z;
            }
        }
    }
    // Without at least one hit in the free runs, the occupied runs would prove nothing, as the
    // generator might never have chosen those places.
    EXPECT_GT(landedInTheWayWithoutThem, 0) << "the places are ones the generator would otherwise use";
}

TEST(LocationGenerator, AnAnimalTilesAnimalsRoamItsRectangleAndEarlierTilesKeepTheirs) {
    GeneratorWorld w(1, {2, 2});
    w.generator->GenerateNow({Tile({0, 0}, LocationResourceType::Boar, 7), Tile({10, 0}, LocationResourceType::Boar, 8)}, {});
    const auto& keys = w.generator->TakenKeys();
    ASSERT_EQ(keys.size(), 2u);
    int checked = 0;
    for (engine::GameObject* o : w.Big()) {
        const auto* d = o->GetComponent<MapTileDescriptor>();
        // The taken keys follow the order of the tiles passed in, so the tile at x = 0 has the
        // first key and the one at x = 10 the second.
        const auto key = d->TilePos().x == 0 ? keys[0] : keys[1];
        const engine::Rect expected = w.generator->TileRects().at(key);
        const engine::Rect rect = o->GetComponentInChildren<AnimalStateWalk2>(true)->MoveRect();
        // Both tiles use the same creator. If placing the second tile changed the area of all
        // animals, those of the first would fail here.
        EXPECT_FLOAT_EQ(rect.x, expected.x);
        EXPECT_FLOAT_EQ(rect.y, expected.y);
        ++checked;
    }
    // Two tiles with exactly 2 animals each. The count keeps the loop from passing when no animals
    // were made.
    EXPECT_EQ(checked, 4);
}

TEST(LocationGenerator, ATileTypeWithoutACreatorOrABigSchemeKeepsOnlyItsSmallObjects) {
    struct Case {
        LocationResourceType type;
        const char* error;
    };
    const Case cases[] = {
        {LocationResourceType::Stone, "Cannot find creator scheme for tile: Stone"},   // no creator names it
        {LocationResourceType::Neutral, "Cannot find big info data for tile: Neutral"},  // no big scheme serves it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The error is announced before the generation that logs it, and the log is searched
        // afterwards, so it must be expected and must really occur.
        testsupport::LogCapture::ExpectError(c.error);
        GeneratorWorld w;
        w.generator->GenerateNow({Tile({0, 0}, c.type, 3)}, {});
        EXPECT_TRUE(testsupport::LogCapture::Contains(engine::LogLevel::Error, c.error));
        // The missing part stops only the big objects of the tile; the small ones are placed all
        // the same.
        EXPECT_TRUE(w.Big().empty());
        EXPECT_FALSE(w.Tiny().empty()) << "the tiny scheme of Neutral stands in for its type";
    }
}
