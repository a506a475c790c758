/*
 * Checks how a reward cell fills its icon, amount and name from either a plain icon, number and
 * text or a map reward. The fixture writes a small template, instantiates it and keeps pointers to
 * the cell's widgets; the tests then call Setup and read those widgets back. Setup is often called
 * twice on one cell, so what an earlier call left behind is part of what is tested.
 */
#include "core/worldui/MapPointOfInterestRewardInfo.h"
#include "data/items/ItemProfile.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/core/ShellTestScene.h"
#include "ui/RewardItemView.h"

using namespace game;
using shelltest::ShellTest;

namespace {

class RewardCell : public ShellTest {
protected:
    RewardCell() {
        // Must be written before LoadTemplate asks for it by name. Each "#id" value names the
        // child whose component fills that field, and the "x" prefix is why an amount of 12 reads
        // "x12".
        WriteTemplate("RewardItemView", R"({"rect": {}, "components": {"RewardItemView": {
                "_itemIcon": "#icon", "_countText": "#count", "_nameText": "#name",
                "hardCoinIcon": "Icons/Coins", "_rewardCountPrefix": "x"}},
            "children": [{"name": "Icon", "id": "icon", "rect": {}, "components": {"Image": {}}},
                         {"name": "Count", "id": "count", "rect": {}, "components": {"Text": {}}},
                         {"name": "Name", "id": "name", "rect": {}, "components": {"Text": {}}}]})");
        engine::GameObject* cell = engine::Instantiate(engine::Assets::LoadTemplate("RewardItemView"));
        view = cell->GetComponent<RewardItemView>();
        icon = cell->Find("Icon")->GetComponent<engine::Image>();
        count = cell->Find("Count")->GetComponent<engine::Text>();
        name = cell->Find("Name")->GetComponent<engine::Text>();
        wood.SetIconSprite(engine::SpriteRef("Icons/Wood"));
    }

    RewardItemView* view = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
    engine::Text* name = nullptr;
    // Rewards in the tests hold this profile's address, so it has to outlive them.
    ItemProfile wood;
};

} // namespace

TEST_F(RewardCell, AnIconWithAnAmountAndANameHidesWhatIsZeroOrEmpty) {
    view->Setup(engine::SpriteRef("Icons/Stone"), 12, "Stone");
    EXPECT_EQ(icon->sprite(), "Icons/Stone");
    EXPECT_TRUE(count->enabled());
    EXPECT_EQ(count->text(), "x12");
    EXPECT_TRUE(name->enabled());
    EXPECT_EQ(name->text(), "Stone");

    view->Setup(engine::SpriteRef("Icons/Stone"), 0, "");
    EXPECT_FALSE(count->enabled());
    EXPECT_FALSE(name->enabled());
}

TEST_F(RewardCell, AMapRewardShowsItsItemOrItsCoins) {
    struct Case {
        const char* name;
        // Filled in the order item, coins, item amount: {&wood, 0, 5} shows "x5", {nullptr, 30, 0}
        // shows "x30".
        MapPointOfInterestRewardInfo reward;
        bool showAmount;
        std::string icon;
        // A label can be hidden by disabling the text or by switching its object off, so both are
        // checked together.
        bool countShown;     // enabled and on
        std::string countText;
        bool nameOn;
    };
    const Case cases[] = {
        {"an item with its amount", {&wood, 0, 5}, true, "Icons/Wood", true, "x5", true},
        {"an item without its amount", {&wood, 0, 5}, false, "Icons/Wood", false, "x0", true},
        {"coins with their amount", {nullptr, 30, 0}, true, "Icons/Coins", true, "x30", false},
        {"coins without their amount", {nullptr, 30, 0}, false, "Icons/Coins", false, "x30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell is shared by all cases. Without this reset, the name object a coin reward
        // switches off, or a stale icon, could decide the next case.
        view->Setup(engine::SpriteRef("Icons/Before"), 1, "Before");
        count->gameObject().SetActive(true);
        name->gameObject().SetActive(true);
        view->Setup(c.reward, c.showAmount);
        EXPECT_EQ(icon->sprite(), c.icon);
        EXPECT_EQ(count->enabled() && count->gameObject().activeSelf(), c.countShown);
        EXPECT_EQ(count->text(), c.countText);
        EXPECT_EQ(name->gameObject().activeSelf(), c.nameOn);
        if (c.nameOn) {
            EXPECT_FALSE(name->enabled());  // an item reward shows no name
        }
    }
}

TEST_F(RewardCell, ARewardOfNothingLeavesTheCellAsItWas) {
    view->Setup(engine::SpriteRef("Icons/Stone"), 3, "Stone");
    // With neither item nor coins, the amount of 7 is ignored and the earlier "x3" stays.
    view->Setup(MapPointOfInterestRewardInfo{nullptr, 0, 7}, true);
    EXPECT_EQ(icon->sprite(), "Icons/Stone");
    EXPECT_EQ(count->text(), "x3");
    EXPECT_TRUE(name->enabled());
}

TEST_F(RewardCell, LabelsAreOptional) {
    // No count or name field is bound here. Both calls pass nonzero amounts, so Setup has to get
    // past the absent labels, and the coin icon proves the second call took effect.
    WriteTemplate("IconOnly", R"({"rect": {}, "components": {"RewardItemView": {"_itemIcon": "#icon", "hardCoinIcon": "Icons/Coins"}},
        "children": [{"name": "Icon", "id": "icon", "rect": {}, "components": {"Image": {}}}]})");
    engine::GameObject* cell = engine::Instantiate(engine::Assets::LoadTemplate("IconOnly"));
    auto* bare = cell->GetComponent<RewardItemView>();
    bare->Setup(engine::SpriteRef("Icons/Stone"), 4, "Stone");
    bare->Setup(MapPointOfInterestRewardInfo{nullptr, 30, 0}, true);
    EXPECT_EQ(cell->Find("Icon")->GetComponent<engine::Image>()->sprite(), "Icons/Coins");
}
