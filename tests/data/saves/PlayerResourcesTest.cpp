// The camp's resources as the player service sees them: the tools that work them, and clearing
// the ones already taken at start-up.
#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "core/CommonHelper.h"
#include "data/camp/IResource.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"
#include "data/orders/ActionParameter.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "location/ResourceView.h"

using namespace game;
using namespace profiletest;

namespace {

// Both ids must match the two characters FixtureTables makes and lists as initial, because the
// tests look them up in the profile NewProfile creates.
constexpr const char* kWren = "id-character-wren";
constexpr const char* kOskar = "id-character-oskar";

// A resource worked by the given tools, in that order; a null tool is an option without one.
class ToolsResource : public IResource {
public:
    // Adds one mining option per pointer and keeps the order, which decides the tool that is
    // reported missing. A null pointer still adds an option, so {stoneAxe, nullptr} gives two
    // options, the second needing no tool.
    explicit ToolsResource(std::vector<const EquipmentItemProfile*> tools) {
        for (const auto* tool : tools) {
            ResourceMiningInfo info;
            info.SetRequiredTool(tool);
            infos.push_back(std::move(info));
        }
    }
    const std::string& Id() const override { return id; }
    game::MiningType MiningType() const override { return MiningType::UsingAxe; }
    float CollectTime() const override { return 2.5f; }
    std::vector<ResourceMiningInfo> MiningInfos() const override { return infos; }
    // The pointer leads into this object, so it is good only as long as the resource lives.
    ActionParameters* GetActionParameters() override { return &parameters; }
    const engine::SpriteRef& OrderIconSprite() const override { return icon; }

    std::string id = "res";
    std::vector<ResourceMiningInfo> infos;
    ActionParameters parameters;
    engine::SpriteRef icon;
};

class PlayerResourcesTest : public ::testing::Test, public RecordedSavesWorld {
public:
    // The base classes have already made a profile over the plain fixture tables. The tables are
    // therefore replaced with a set that adds the iron axe, and the profile is made again over
    // them.
    PlayerResourcesTest() {
        GameDataTables tables = FixtureTables();
        // The iron axe shares EquipmentType::Axe with the stone axe, so the two differ by id and
        // not by the kind of tool.
        auto iron = std::make_unique<EquipmentItemProfile>(ItemType::Tool);
        iron->SetId("id-item-iron-axe");
        iron->SetClass(std::string(RecordClassNames::ItemTool));
        iron->SetEquipmentType(EquipmentType::Axe);
        tables.items.push_back(std::move(iron));
        gameData->SetTables(std::move(tables));
        NewProfile();
        // Looked up after SetTables so that the pointers lead into the tables now in use. The
        // casts are unchecked and rely on both ids being registered as EquipmentItemProfile.
        stoneAxe = static_cast<const EquipmentItemProfile*>(gameData->GetItemProfile("id-item-stone-axe"));
        ironAxe = static_cast<const EquipmentItemProfile*>(gameData->GetItemProfile("id-item-iron-axe"));
    }
    // Puts a single new tool into the default storage and returns the same shared item, so a test
    // can hand that very object to EquipItem.
    ItemPtr Stock(const EquipmentItemProfile* tool) {
        auto item = std::make_shared<ItemTool>(tool, 1);
        EXPECT_TRUE(logic->Inventory().DefaultStorage()->AddToStack(item, true));
        return item;
    }

    const EquipmentItemProfile* stoneAxe = nullptr;
    const EquipmentItemProfile* ironAxe = nullptr;
};

} // namespace

TEST_F(PlayerResourcesTest, AnyOptionsToolOnACharacterOrInStockWillDoElseTheFirstOptionsToolIsAskedFor) {
    // Starts out non-null so that the null check below proves the call resets it.
    const EquipmentItemProfile* missing = stoneAxe;
    EXPECT_TRUE(logic->ExistRequiredTool(ToolsResource({}), missing, true)) << "no options: nothing needed";
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(logic->ExistRequiredTool(ToolsResource({stoneAxe, nullptr}), missing, true));

    const ToolsResource tree({stoneAxe, ironAxe});
    // Neither axe is owned yet, so the answer names the stone axe, the first option, though the
    // iron one would do as well.
    EXPECT_FALSE(logic->ExistRequiredTool(tree, missing, true));
    EXPECT_EQ(missing, stoneAxe);
    EXPECT_FALSE(logic->CharacterHasRequiredTool(kWren, tree, missing, true));
    EXPECT_EQ(missing, stoneAxe);

    ItemPtr iron = Stock(ironAxe);
    EXPECT_TRUE(logic->ExistRequiredTool(tree, missing, true)) << "the second option's tool is in the stock";
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(logic->CharacterHasRequiredTool(kWren, tree, missing, true)) << "the stock is not the character's";

    // An assertion, since the checks below mean nothing unless Wren really wears the axe.
    ASSERT_TRUE(logic->EquipItem(kWren, iron));
    EXPECT_TRUE(logic->CharacterHasRequiredTool(kWren, tree, missing, true));
    EXPECT_FALSE(logic->CharacterHasRequiredTool(kOskar, tree, missing, true));
    // An id that no character has is answered with false.
    EXPECT_FALSE(logic->CharacterHasRequiredTool("id-character-nobody", tree, missing, true));

    // Worn out, it only counts when worn-out tools are not treated as missing.
    logic->SetDamageForTool(kWren, EquipmentType::Axe, 1000.f);
    // The worn-out axe stays with Wren: passing true overlooks it, while passing false finds it
    // again in both lookups.
    EXPECT_FALSE(logic->ExistRequiredTool(tree, missing, true));
    EXPECT_TRUE(logic->ExistRequiredTool(tree, missing, false));
    EXPECT_TRUE(logic->CharacterHasRequiredTool(kWren, tree, missing, false));
}

TEST_F(PlayerResourcesTest, TakenResourcesAreClearedAtStartUpUnlessTheyGrowBack) {
    // Builds an object from template text and returns its ResourceView. The result is an
    // engine::Ref, which turns false once the object is destroyed, so the checks below can ask
    // whether it still exists.
    auto make = [&](const char* name, bool renewable) {
        const std::string text = std::string(R"({"name": ")") + name +
                                 R"(", "components": {"ResourceView": {"_isRenewable": )" +
                                 (renewable ? "true" : "false") + "}}}";
        auto asset = engine::TemplateAsset::Parse(text, "Test/Res", "Res.json");
        return engine::Ref<ResourceView>(engine::Instantiate(*asset)->GetComponent<ResourceView>());
    };
    // Tree is listed and does not grow back, bush is listed but renewable, and rock is left off
    // the list, so tree alone meets both conditions for being cleared.
    engine::Ref<ResourceView> tree = make("Tree", false);
    engine::Ref<ResourceView> bush = make("Bush", true);
    engine::Ref<ResourceView> rock = make("Rock", false);
    // Cleared before the resources have started, as the start-up does: they are known by the id
    // they are about to take.
    logic->ClearRemovedResources({CommonHelper::GetSceneObjectId(tree->transform()),
                                  CommonHelper::GetSceneObjectId(bush->transform()), "id-of-something-else"});
    world.Step();
    EXPECT_FALSE(tree);
    EXPECT_TRUE(bush) << "renewable";
    EXPECT_TRUE(rock) << "not listed";

    logic->ClearRemovedResources({rock->Id()});   // started now, by its own id
    world.Step();
    // The first call spared the rock just because its id was not listed. Clearing by id works
    // after the start as well.
    EXPECT_FALSE(rock);
}
