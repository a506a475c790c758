// The quests' pointing hints over the shipped camp: which object or character gets the pointer in
// each state of the camp, and the first quest's pointer on a new profile.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../e2e/ShippedCamp.h"
#include "characters/CharacterView.h"
#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/popups/BasePopup.h"
#include "core/popups/HintPopup.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "location/ResourceView.h"
#include "story/HintPointer.h"
#include "story/IHintable.h"
#include "story/hints/HintSystem.h"

using testsupport::kCamp;
using testsupport::ShippedCamp;

namespace {

std::string CampPath(const std::string& rest) { return std::string(kCamp) + "/" + rest; }

// The scene path of each object a pointer is on, in the order the pointers were made.
std::vector<std::string> PointedAt(game::HintSystem& hints) {
    std::vector<std::string> paths;
    for (game::HintPointer* p : hints.GetActiveHintPointers()) {
        auto* target = dynamic_cast<engine::Component*>(p->Hintable());
        paths.push_back(target ? target->gameObject().GetPath() : "(bare)");
    }
    return paths;
}

struct CampHints : ::testing::Test {
    CampHints() {
        hints = camp.world.scene().FindFirst<game::HintSystem>();
        logic = camp.world.scene().FindFirst<game::PlayerLogic>();
    }
    const game::ItemProfile* Item(const char* id) { return gameData().GetItemProfile(id); }
    const game::EquipmentItemProfile* Equipment(const char* id) {
        return dynamic_cast<const game::EquipmentItemProfile*>(Item(id));
    }
    const game::IGameData& gameData() { return *game::GameContextRoot::Services().Resolve<game::IGameData>(); }
    game::CharacterView* Character(const std::string& id) {
        for (auto* c : camp.world.scene().FindAll<game::CharacterView>()) {
            const game::CharacterData* d = c->Data();
            if ((d ? d->Id() : c->Id()) == id) return c;
        }
        return nullptr;
    }

    ShippedCamp camp;
    game::HintSystem* hints = nullptr;
    game::PlayerLogic* logic = nullptr;
};

} // namespace

// Each state of the camp and the hint it shows: the path of the one object that gets the pointer
// ("" for none) and what the call answers.
TEST_F(CampHints, EachStateShowsItsHint) {
    ASSERT_NE(hints, nullptr);
    struct Case {
        const char* state;
        std::function<void()> setUp;
        std::function<void()> show;
        std::string pointedPrefix;  // "" when no pointer is expected
    };
    bool healCallback = false;
    const Case cases[] = {
        {"missing wood, no axe made yet: sticks on the ground", [] {},
         [&] { hints->ShowResourceOnLocationHint(Item("id-item-wood1"), std::nullopt, "", true, nullptr, false); },
         CampPath("Resources/Branch_")},
        {"missing wood once an axe was made: the trees", [&] { logic->IncrementCreatedToolCount(Item("id-item-tool-axe1")); },
         [&] { hints->ShowResourceOnLocationHint(Item("id-item-wood1"), std::nullopt, "", true, nullptr, false); },
         CampPath("Resources/Tree_")},
        {"missing tool nobody gathers: the workbench that makes it", [] {},
         [&] {
             EXPECT_EQ(hints->ShowResourceOnLocationHint(Item("id-item-tool-axe1"), std::nullopt, "", true, nullptr, false), nullptr);
         },
         CampPath("Buildings/Building_Workbench")},
        {"missing resource of a mining type: the rocks", [] {},
         [&] { EXPECT_NE(hints->ShowResourceOnLocationHint(game::MiningType::UsingPick, {}), nullptr); },
         CampPath("Resources/Rock_")},
        {"a tag no resource carries: nothing", [] {},
         [&] { EXPECT_EQ(hints->ShowResourceOnLocationHintFromTags(game::MiningType::UsingAxe, {"no-such-tag"}), nullptr); }, ""},
        {"nobody wears an axe: the first character", [] {},
         [&] { hints->ShowCharacterEquipHint(Equipment("id-item-tool-axe1"), false, nullptr, false); },
         CampPath("Characters/")},
        {"a hungry character: that character", [] {}, [&] { hints->ShowFeedHint("id-character-fabricia", false, nullptr); },
         CampPath("Characters/")},
        {"a character nobody has: nothing", [] {}, [&] { hints->ShowFeedHint("id-character-nobody", false, nullptr); }, ""},
        {"a wounded character: the medical tent", [] {},
         [&] { hints->ShowCharacterHealHintByBuilding(nullptr, [&] { healCallback = true; }); },
         CampPath("Buildings/Building_Tent")},
        {"craft in the workbench", [] {}, [&] { hints->ShowCraftAnyInBuilding(gameData().GetBuilding("id-building-workbench")); },
         CampPath("Buildings/Building_Workbench")},
        {"upgrade the storage", [] {}, [&] { hints->ShowUpgradeBuildingHint(gameData().GetBuilding("id-building-storage"), nullptr); },
         CampPath("Buildings/Building_Storage")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        hints->ClearAllHintPointers();
        camp.world.Step();
        c.setUp();
        c.show();
        const std::vector<std::string> pointed = PointedAt(*hints);
        if (c.pointedPrefix.empty()) {
            EXPECT_TRUE(pointed.empty()) << pointed.front();
            continue;
        }
        ASSERT_EQ(pointed.size(), 1u);
        EXPECT_EQ(pointed[0].rfind(c.pointedPrefix, 0), 0u) << pointed[0];
    }
    EXPECT_FALSE(healCallback) << "the tent was found: the callback waits for its popup";
}

TEST_F(CampHints, TheFeedHintWaitsForTheNextCharacterCardAndRunsItsCallbackOnce) {
    ASSERT_NE(hints, nullptr);
    hints->ClearAllHintPointers();
    int called = 0;
    hints->ShowFeedHint("id-character-gustav", false, [&] { ++called; });
    game::CharacterView* gustav = Character("id-character-gustav");
    game::CharacterView* fabricia = Character("id-character-fabricia");
    ASSERT_NE(gustav, nullptr);
    ASSERT_NE(fabricia, nullptr);
    EXPECT_EQ(PointedAt(*hints), std::vector<std::string>{gustav->gameObject().GetPath()});

    // Whichever character's card opens next takes the step.
    game::IGameFactory& factory = *game::GameContextRoot::Services().Resolve<game::IGameFactory>();
    ASSERT_NE(factory.CreateCharacterPopup(*fabricia), nullptr);
    camp.world.StepSeconds(0.2);
    EXPECT_EQ(called, 1);

    ASSERT_NE(factory.CreateCharacterPopup(*gustav), nullptr);
    camp.world.StepSeconds(0.2);
    EXPECT_EQ(called, 1) << "the step ran once";
}

// The action of a no-resource hint leads to where the resource comes from: the resource to
// gather, or the building whose popup opens with the recipe lit.
TEST_F(CampHints, TheNoResourceHintsActionPointsAtWhereTheResourceComesFrom) {
    ASSERT_NE(hints, nullptr);
    struct Case {
        const char* itemId;
        std::string pointedPrefix;   // "" when a popup opens instead of a pointer
        bool opensBuildingPopup;
    };
    const Case cases[] = {
        {"id-item-stone1", CampPath("Resources/Rock_"), false},
        {"id-item-tool-axe1", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemId);
        hints->ClearAllHintPointers();
        camp.world.Step();
        int buildingPopups = 0;
        engine::Disposable token = hints->OnBuildingPopupOpened().Subscribe([&](game::BuildingPopup*, game::BuildingView*) { ++buildingPopups; });
        int answer = -1;
        const game::ItemPtr wanted = game::ItemInventory::CreateItem(game::Item(Item(c.itemId), 50), &gameData());
        hints->ShowNoResourcesHint({wanted}, [&](int choice, bool) { answer = choice; });
        camp.world.StepSeconds(0.2);
        std::vector<game::HintPopup*> open = camp.world.scene().FindAll<game::HintPopup>(false);
        ASSERT_EQ(open.size(), 1u);
        open.front()->OnActionClick();
        camp.world.StepSeconds(0.2);

        EXPECT_EQ(answer, 0);
        EXPECT_EQ(buildingPopups, c.opensBuildingPopup ? 1 : 0);
        const std::vector<std::string> pointed = PointedAt(*hints);
        if (c.pointedPrefix.empty()) {
            EXPECT_TRUE(pointed.empty());
        } else {
            ASSERT_EQ(pointed.size(), 1u);
            EXPECT_EQ(pointed[0].rfind(c.pointedPrefix, 0), 0u) << pointed[0];
        }
        for (game::BasePopup* p : game::GameContextRoot::Services().Resolve<game::IUISystem>()->GetOpenedPopups()) {
            p->OnPressedClosePopup();
        }
        camp.world.StepSeconds(0.5);
    }
}
