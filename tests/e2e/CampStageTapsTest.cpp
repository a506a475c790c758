// The shipped camp's stage as the player taps its van: the state's bubble, the list of what the
// repair needs behind it, the order strip's selection while the van is being repaired, the
// repaired van's own bubble, and the map button that waits for the repair.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShippedCamp.h"
#include "core/ICharacterStatusPopup.h"
#include "core/popups/InfoPopup.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/orders/IOrder2.h"
#include "data/records/CharacterData.h"
#include "data/records/CustomObjectData.h"
#include "data/saves/PlayerLogic.h"
#include "location/CustomObjectVan.h"
#include "location/NeedResourcesForRepairPopup.h"
#include "ui/camp/LocationStage.h"
#include "ui/camp/VanInteractionPopup.h"
#include "ui/meta/MainUiView.h"

using namespace game;

namespace {

struct VanCamp {
    testsupport::ShippedCamp camp;
    LocationStage* stage = dynamic_cast<LocationStage*>(camp.stage);
    PlayerLogic* logic = camp.world.scene().FindFirst<PlayerLogic>(true);
    IGameData* design = camp.world.scene().FindFirst<IGameData>(true);
    CustomObjectVan* van = nullptr;

    VanCamp() {
        engine::GameObject* object = camp.Object(std::string(testsupport::kCamp) + "/CustomObjects/Van");
        van = object ? object->GetComponent<CustomObjectVan>() : nullptr;
    }
    template <class T> T* Open() {
        for (T* popup : camp.world.scene().FindAll<T>(false)) {
            if (!popup->gameObject().IsDestroyPending()) return popup;
        }
        return nullptr;
    }
    void Give(const std::string& id, int amount) {
        logic->Inventory().AddItem(ItemInventory::CreateStockItem(Item(design->GetItemProfile(id), amount), design));
    }
    // What the repair takes: a hammer on the first character, the wood and the stone.
    void GiveTheRepair() {
        ItemPtr hammer = ItemInventory::CreateStockItem(Item(design->GetItemProfile("id-item-tool-hammer1"), 1), design);
        logic->Inventory().AddItem(hammer);
        ASSERT_TRUE(logic->EquipItem(logic->Characters().front()->Id(), hammer));
        Give("id-item-wood1", 10);
        Give("id-item-stone1", 5);
    }
};

} // namespace

TEST(CampStageTaps, TheBrokenVansBubbleOpensOnceAndItsSecondTapListsWhatTheRepairNeeds) {
    VanCamp c;
    ASSERT_TRUE(c.stage && c.van);
    c.van->SetShowInteractionHint(true);  // a hint asked the player to look at the van
    c.stage->OnCustomObjectSelected(c.van);
    ASSERT_NE(c.stage->OpenBubble(), nullptr);
    EXPECT_EQ(c.stage->OpenBubbleTarget(), &c.van->transform());
    EXPECT_EQ(c.stage->OpenBubble()->ObjectTr(), &c.van->transform());
    auto* bubble = dynamic_cast<engine::Component*>(c.stage->OpenBubble());
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->gameObject().Find("Top/Highlight")->activeSelf()) << "the bubble lights up for the hint";
    EXPECT_FALSE(c.van->ShowInteractionHint()) << "the hint's ask is used up";
    EXPECT_EQ(c.Open<NeedResourcesForRepairPopup>(), nullptr);

    // The van tapped again is the bubble's tap: the list opens and the bubble goes.
    c.stage->OnCustomObjectSelected(c.van);
    c.camp.world.Step(2);
    EXPECT_EQ(c.stage->OpenBubble(), nullptr);
    EXPECT_NE(c.Open<NeedResourcesForRepairPopup>(), nullptr);
    EXPECT_TRUE(c.logic->Orders().empty()) << "the list comes first";
}

TEST(CampStageTaps, AVanBeingRepairedSelectsItsOrderAndOpensNoBubble) {
    VanCamp c;
    ASSERT_TRUE(c.stage && c.van);
    c.GiveTheRepair();
    c.van->OnActionNowPart2();
    ASSERT_EQ(c.logic->Orders().size(), 1u);
    IOrder2* repair = c.logic->Orders()[0];
    std::vector<IOrder2*> selected;
    auto token = c.logic->OnSelectOrder().Subscribe([&](IOrder2* o) { selected.push_back(o); });

    c.stage->DeselectAll();
    c.stage->OnCustomObjectSelected(c.van);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], repair);
    EXPECT_EQ(c.stage->OpenBubble(), nullptr);
    EXPECT_EQ(c.logic->Orders().size(), 1u);
}

TEST(CampStageTaps, TheRepairedVansBubbleLeadsToItsUpgradeAndASecondTapClosesIt) {
    VanCamp c;
    ASSERT_TRUE(c.stage && c.van);
    c.logic->ChangeCustomObjectState(CustomObjectData::VAN_ID, 1);
    c.van->SetState(1);
    c.stage->OnRepairedVanSelected(c.van);
    c.camp.world.Step();
    VanInteractionPopup* bubble = c.Open<VanInteractionPopup>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->Upgradable());
    EXPECT_EQ(c.stage->OpenBubbleTarget(), &c.van->transform());

    c.stage->OnRepairedVanSelected(c.van);
    c.camp.world.Step();
    EXPECT_EQ(c.Open<VanInteractionPopup>(), nullptr);
    EXPECT_EQ(c.stage->OpenBubbleTarget(), nullptr);

    // A tap elsewhere after a fresh bubble closes it too.
    c.stage->OnRepairedVanSelected(c.van);
    c.stage->DeselectAll();
    c.camp.world.Step();
    EXPECT_EQ(c.Open<VanInteractionPopup>(), nullptr);
}

// The head-up display's map button: the broken van keeps the player in the camp and says why.
TEST(CampStageTaps, TheMapButtonSaysTheVanNeedsRepairFirst) {
    VanCamp c;
    ASSERT_NE(c.stage, nullptr);
    MainUiView* hud = c.stage->GetMainUiView();
    ASSERT_NE(hud, nullptr);
    hud->OnGlobalMapButton();
    c.camp.world.Step(2);
    EXPECT_NE(c.Open<InfoPopup>(), nullptr);
}

// The restored bridge offers nothing: its tap closes the bubble that was open and opens none.
TEST(CampStageTaps, AnObjectWhoseStateOffersNoBubbleOpensNothing) {
    VanCamp c;
    ASSERT_TRUE(c.stage && c.van);
    engine::GameObject* object = c.camp.Object(std::string(testsupport::kCamp) + "/CustomObjects/Bridge");
    auto* bridge = object ? object->GetComponent<CustomObjectVan>() : nullptr;
    ASSERT_NE(bridge, nullptr);
    bridge->SetState(1);
    c.stage->OnCustomObjectSelected(c.van);
    ASSERT_NE(c.stage->OpenBubble(), nullptr);
    c.stage->OnCustomObjectSelected(bridge);
    c.camp.world.Step();
    EXPECT_EQ(c.stage->OpenBubble(), nullptr);
    EXPECT_EQ(c.stage->OpenBubbleTarget(), nullptr);
    EXPECT_TRUE(c.logic->Orders().empty());
}
