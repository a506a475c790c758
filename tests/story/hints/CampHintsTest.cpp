// The quests' pointing hints over the shipped camp: which object or character gets the pointer in
// each state of the camp, and the first quest's pointer on a new profile.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../e2e/ShippedCamp.h"
#include "characters/CharacterView.h"
#include "core/GameContextRoot.h"
#include "core/ICharacterStatusPopup.h"
#include "core/IGameFactory.h"
#include "core/IHintable.h"
#include "core/IUISystem.h"
#include "core/popups/BasePopup.h"
#include "core/popups/HintPopup.h"
#include "core/popups/TabView.h"
#include "core/worldui/HintPointer.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "location/ResourceView.h"
#include "story/hints/HintSystem.h"
#include "ui/camp/buildmenu/BuildingMenuPopup.h"
#include "ui/camp/popups/BuildingCraftPopup.h"
#include "ui/camp/popups/SingleCraftBuildingInteractionPopup.h"
#include "ui/character/CharacterEquipmentItemView.h"
#include "ui/character/CharacterPopup.h"
#include "ui/character/ItemsPopup.h"
#include "ui/character/MedicalTentPopup.h"

using testsupport::kCamp;
using testsupport::ShippedCamp;

namespace {

std::string CampPath(const std::string& rest) { return std::string(kCamp) + "/" + rest; }

// The scene path of each object a pointer is on, in the order the pointers were made.
std::vector<std::string> PointedAt(game::HintSystem& hints) {
    std::vector<std::string> paths;
    for (game::HintPointer* p : hints.GetActiveHintPointers()) {
        auto* target = dynamic_cast<engine::Component*>(p->Hintable());
        // A target that is no component still gets an entry, so the length of the list equals the
        // number of active pointers and the size checks stay meaningful.
        paths.push_back(target ? target->gameObject().GetPath() : "(bare)");
    }
    return paths;
}

// Each TEST_F gets a freshly loaded camp. The two pointers refer to components owned by its scene
// and are null if the lookup fails, which is why tests assert hints before using it.
struct CampHints : ::testing::Test {
    CampHints() {
        hints = camp.world.scene().FindFirst<game::HintSystem>();
        logic = camp.world.scene().FindFirst<game::PlayerLogic>();
    }
    const game::ItemProfile* Item(const char* id) { return gameData().GetItemProfile(id); }
    // The result is null both for an unknown id and for an item that is not equipment, since
    // casting a null pointer gives null again.
    const game::EquipmentItemProfile* Equipment(const char* id) {
        return dynamic_cast<const game::EquipmentItemProfile*>(Item(id));
    }
    const game::IGameData& gameData() { return *game::GameContextRoot::Services().Resolve<game::IGameData>(); }
    // This searches the fixture's own camp member. Tests that declare a local ShippedCamp hide
    // that member only within their own body, so there this helper would return a view from the
    // other scene; they look the character up themselves.
    game::CharacterView* Character(const std::string& id) {
        for (auto* c : camp.world.scene().FindAll<game::CharacterView>()) {
            const game::CharacterData* d = c->Data();
            // The id in the character's data wins, and the view's own id is used only while it has
            // no data. Null is returned when nobody matches.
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
    // The cases share one camp and their order matters. The tool count raised by the second case
    // is never taken back, so the "no axe made yet" case has to run before it, and the later cases
    // run with an axe already counted.
    const Case cases[] = {
        {"missing wood, no axe made yet: sticks on the ground", [] {},
         [&] { hints->ShowResourceOnLocationHint(Item("id-item-wood1"), std::nullopt, "", true, nullptr, false); },
         CampPath("Resources/Branch_")},
        {"missing wood once an axe was made: the trees", [&] { logic->IncrementCreatedToolCount(Item("id-item-tool-axe1")); },
         [&] { hints->ShowResourceOnLocationHint(Item("id-item-wood1"), std::nullopt, "", true, nullptr, false); },
         CampPath("Resources/Tree_")},
        {"missing tool nobody gathers: the workbench that makes it", [] {},
         [&] {
             // Null here does not mean that nothing was shown: no resource is returned, yet the
             // pointer goes to the workbench, as the expected path below says.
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
        // Without clearing, the pointer of the previous case, or for the first case the one the
        // first quest puts up, would be counted with the new one. The Step lets a frame pass
        // before the next hint is asked for.
        hints->ClearAllHintPointers();
        camp.world.Step();
        c.setUp();
        c.show();
        const std::vector<std::string> pointed = PointedAt(*hints);
        if (c.pointedPrefix.empty()) {
            // The streamed message is evaluated only when the check fails, and then the list has
            // at least one entry, so front() is not called on an empty list.
            EXPECT_TRUE(pointed.empty()) << pointed.front();
            continue;
        }
        ASSERT_EQ(pointed.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        // "Resources/Tree_" accepts whichever tree was picked, which keeps the test free of the
        // exact layout.
        EXPECT_EQ(pointed[0].rfind(c.pointedPrefix, 0), 0u) << pointed[0];
    }
    EXPECT_FALSE(healCallback) << "the tent was found: the callback waits for its popup";
}

TEST_F(CampHints, TheFeedHintWaitsForTheNextCharacterCardAndRunsItsCallbackOnce) {
    ASSERT_NE(hints, nullptr);
    // On a new profile the first quest already has a pointer up. It is removed so that the
    // comparison below sees the feed hint's pointer alone.
    hints->ClearAllHintPointers();
    int called = 0;
    hints->ShowFeedHint("id-character-gustav", false, [&] { ++called; });
    game::CharacterView* gustav = Character("id-character-gustav");
    game::CharacterView* fabricia = Character("id-character-fabricia");
    ASSERT_NE(gustav, nullptr);
    ASSERT_NE(fabricia, nullptr);
    // The whole path is compared here, not a prefix, so the pointer has to be on Gustav's own
    // view.
    EXPECT_EQ(PointedAt(*hints), std::vector<std::string>{gustav->gameObject().GetPath()});

    // Whichever character's card opens next takes the step.
    game::IGameFactory& factory = *game::GameContextRoot::Services().Resolve<game::IGameFactory>();
    // Fabricia's card is opened on purpose although the hint names Gustav: the waiting step is
    // tied to the next card, not to the hinted character.
    ASSERT_NE(factory.CreateCharacterPopup(*fabricia), nullptr);
    camp.world.StepSeconds(0.2);
    EXPECT_EQ(called, 1);

    // Opening Gustav's own card afterwards must not run the callback again, so the count stays at
    // 1.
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
        const char* hiddenBuilding = nullptr;  // taken out of the camp first (for good: keep it last)
        bool opensBuildMenu = false;
    };
    // The axe appears twice with different outcomes. With the workbench standing, its popup opens;
    // with it hidden, the build menu opens instead. Neither leaves a pointer, unlike the stones,
    // which are pointed at where they lie.
    const Case cases[] = {
        {"id-item-stone1", CampPath("Resources/Stones_"), false},  // by hand, before anyone has a pick
        {"id-item-tool-axe1", "", true},
        {"id-item-tool-axe1", "", false, "Buildings/Building_Workbench", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.itemId) + (c.hiddenBuilding ? " without the workbench" : ""));
        hints->ClearAllHintPointers();
        if (c.hiddenBuilding) camp.world.scene().Find(CampPath(c.hiddenBuilding), true)->SetActive(false);
        camp.world.Step();
        int buildingPopups = 0, menus = 0;
        // The tokens are declared after the counters their handlers write to, so they are
        // destroyed first at the end of each pass. Keep this order, as the handlers hold
        // references to those locals.
        engine::Disposable token = hints->OnBuildingPopupOpened().Subscribe([&](game::BuildingPopup*, game::BuildingView*) { ++buildingPopups; });
        engine::Disposable menuToken = hints->OnBuildingMenuOpened().Subscribe([&](game::BuildingMenuPopup*) { ++menus; });
        int answer = -1;
        const game::ItemPtr wanted = game::ItemInventory::CreateItem(game::Item(Item(c.itemId), 50), &gameData());
        // The answer starts at -1, so a callback that never ran cannot be mistaken for choice 0,
        // the action button.
        hints->ShowNoResourcesHint({wanted}, [&](int choice, bool) { answer = choice; });
        camp.world.StepSeconds(0.2);
        std::vector<game::HintPopup*> open = camp.world.scene().FindAll<game::HintPopup>(false);
        // This has to be a fatal check: front() below would be undefined on an empty list. A count
        // of 2 would mean that a hint of an earlier case is still open.
        ASSERT_EQ(open.size(), 1u);
        open.front()->OnActionClick();
        camp.world.StepSeconds(0.2);

        EXPECT_EQ(answer, 0);
        EXPECT_EQ(buildingPopups, c.opensBuildingPopup ? 1 : 0);
        EXPECT_EQ(menus, c.opensBuildMenu ? 1 : 0);
        // The menu is checked twice, by the event above and by the popup in the scene, so an event
        // without a menu fails as well as a menu without its event.
        EXPECT_EQ(camp.world.scene().FindFirst<game::BuildingMenuPopup>() != nullptr, c.opensBuildMenu);
        const std::vector<std::string> pointed = PointedAt(*hints);
        if (c.pointedPrefix.empty()) {
            EXPECT_TRUE(pointed.empty());
        } else {
            ASSERT_EQ(pointed.size(), 1u);
            EXPECT_EQ(pointed[0].rfind(c.pointedPrefix, 0), 0u) << pointed[0];
        }
        // All cases run in one camp, so what this one opened is closed again, and the half second
        // below gives the popups time to go. Otherwise the next case would find more than its own
        // hint popup.
        for (game::BasePopup* p : game::GameContextRoot::Services().Resolve<game::IUISystem>()->GetOpenedPopups()) {
            p->OnPressedClosePopup();
        }
        camp.world.StepSeconds(0.5);
    }
}

// A wounded camp character's hint: the action leads to the medical tent, or to building one when
// the camp has none standing; the buy button heals for the fixed price. Each answers the caller.
TEST_F(CampHints, TheCampHealHintLeadsToTheTentOrToBuildingOneAndHealsForCoins) {
    ASSERT_NE(hints, nullptr);
    struct Case {
        const char* state;
        bool tentStands;
        bool buy;
        int coins;
        bool opensTent, lightsBuildButton;
        float hpAfter;
        int coinsAfter;
    };
    // The prices follow from the numbers: with 80 coins before and 30 after, the heal costs 50.
    // The first two cases have no coins and must still work, since the action is free and leaves
    // the character at 0 hp.
    const Case cases[] = {
        {"the tent stands: its popup with the add button lit", true, false, 0, true, false, 0.f, 0},
        {"no tent stands: the build button lights", false, false, 0, false, true, 0.f, 0},
        {"bought with enough coins: healed at once", true, true, 80, false, false, 1000.f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case gets its own camp, because health, coins and the tent's state are all changed.
        // The local camp, hints and logic hide the fixture's members of the same names.
        ShippedCamp camp;
        auto* hints = camp.world.scene().FindFirst<game::HintSystem>();
        auto* logic = camp.world.scene().FindFirst<game::PlayerLogic>();
        ASSERT_NE(hints, nullptr);
        game::CharacterView* gustav = nullptr;
        for (auto* view : camp.world.scene().FindAll<game::CharacterView>()) {
            if (view->Data() && view->Data()->Id() == "id-character-gustav") gustav = view;
        }
        ASSERT_NE(gustav, nullptr);
        // Takes the full 1000 hp, which brings him to 0; the healed case expects the full 1000
        // back.
        gustav->Data()->IncrementHp(-1000.f);
        // Adding the difference sets the balance exactly, whatever the profile starts with: from
        // 10 coins and a target of 80, it adds 70.
        logic->AddCoins(c.coins - logic->Coins().Value());
        engine::GameObject* tent = camp.world.scene().Find(CampPath("Buildings/Building_Tent"), true);
        ASSERT_NE(tent, nullptr);
        tent->SetActive(c.tentStands);
        int called = 0;
        hints->ShowCharacterHealHint(gustav, [&] { ++called; });
        camp.world.StepSeconds(0.2);
        std::vector<game::HintPopup*> open = camp.world.scene().FindAll<game::HintPopup>(false);
        ASSERT_EQ(open.size(), 1u);
        if (c.buy) {
            open.front()->OnBuyClick();
        } else {
            open.front()->OnActionClick();
        }
        camp.world.StepSeconds(0.5);

        // Whichever way is taken, the caller is told exactly once, also when the heal was bought
        // and no other popup opened.
        EXPECT_EQ(called, 1);
        auto* tentPopup = camp.world.scene().FindFirst<game::MedicalTentPopup>();
        EXPECT_EQ(tentPopup != nullptr, c.opensTent);
        if (tentPopup) {
            const engine::GameObject* lit = nullptr;
            for (engine::Transform* t : tentPopup->gameObject().GetComponentsInChildren<engine::Transform>(true)) {
                // The name "Highlight" alone is not specific enough, so the parent has to be the
                // AddButton. The parent is tested for null first, as a root transform has none.
                // Inactive children are searched too, so an unlit highlight is found and fails the
                // activeSelf check, not the null check.
                if (t->gameObject().GetName() == "Highlight" && t->parent() && t->parent()->gameObject().GetName() == "AddButton") {
                    lit = &t->gameObject();
                }
            }
            ASSERT_NE(lit, nullptr);
            EXPECT_TRUE(lit->activeSelf());
        }
        // The lookup includes inactive objects because the highlight is expected to be off in two
        // of the three cases, and its result is used directly.
        EXPECT_EQ(camp.world.scene().Find("GameCanvas/StageUIRoot/Location_2d/MainUi/SafeArea/BottomRow/BuildButton/Highlight", true)
                      ->activeSelf(),
                  c.lightsBuildButton);
        EXPECT_EQ(gustav->Data()->Hp().Value(), c.hpAfter);
        EXPECT_EQ(logic->Coins().Value(), c.coinsAfter);
    }
}

// A wounded character's status bubble, tapped, asks for that hint.
TEST_F(CampHints, TappingAWoundedCharactersBubbleShowsTheHealHint) {
    game::CharacterView* fabricia = Character("id-character-fabricia");
    ASSERT_NE(fabricia, nullptr);
    fabricia->Data()->IncrementHp(-1000.f);
    // The bubble belongs to the wounded state, so time has to pass after the damage before it can
    // be fetched from the character.
    camp.world.StepSeconds(0.2);
    auto* bubble = dynamic_cast<game::ICharacterStatusPopup*>(fabricia->StatusPopup());
    ASSERT_NE(bubble, nullptr);
    // The bubble's click event is raised directly, with no screen position involved. The single
    // open hint afterwards shows that something in the camp listens to it.
    bubble->OnClicked().Invoke();
    camp.world.StepSeconds(0.2);
    std::vector<game::HintPopup*> open = camp.world.scene().FindAll<game::HintPopup>(false);
    EXPECT_EQ(open.size(), 1u);
}

// The action of an item hint: the built building that makes the item shows it (its craft popup, or
// a pointer on a one-recipe building), and without one standing the build menu offers it.
TEST_F(CampHints, TheItemHintsActionLeadsToWhereTheItemIsMade) {
    struct Case {
        const char* itemId;
        const char* hiddenBuilding;  // taken out of the camp first, or null
        bool craftPopup, buildMenu;
        std::string pointedPrefix;
    };
    // The three outcomes exclude each other: the workbench opens its craft popup, the campfire
    // gets a pointer, and with the workbench hidden the build menu opens. Each row must therefore
    // name only one of them.
    const Case cases[] = {
        {"id-item-tool-axe1", nullptr, true, false, ""},
        {"id-item-food-stew1", nullptr, false, false, CampPath("Buildings/Building_Campfire")},
        {"id-item-tool-axe1", "Buildings/Building_Workbench", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.itemId) + (c.hiddenBuilding ? " without the workbench" : ""));
        ShippedCamp camp;
        auto* hints = camp.world.scene().FindFirst<game::HintSystem>();
        ASSERT_NE(hints, nullptr);
        // Removes the first quest's pointer, which a new camp starts with; the cases that expect
        // no pointer would fail on it.
        hints->ClearAllHintPointers();
        if (c.hiddenBuilding) camp.world.scene().Find(CampPath(c.hiddenBuilding), true)->SetActive(false);
        const game::ItemProfile* item = game::GameContextRoot::Services().Resolve<game::IGameData>()->GetItemProfile(c.itemId);
        ASSERT_NE(item, nullptr);
        int menus = 0, buildingPopups = 0, answer = -1;
        engine::Disposable menuToken = hints->OnBuildingMenuOpened().Subscribe([&](game::BuildingMenuPopup*) { ++menus; });
        engine::Disposable popupToken =
            hints->OnBuildingPopupOpened().Subscribe([&](game::BuildingPopup*, game::BuildingView*) { ++buildingPopups; });
        hints->ShowNoItemHint(item, [&](int choice) { answer = choice; }, "");
        camp.world.StepSeconds(0.2);
        std::vector<game::HintPopup*> open = camp.world.scene().FindAll<game::HintPopup>(false);
        ASSERT_EQ(open.size(), 1u);
        open.front()->OnActionClick();
        camp.world.StepSeconds(0.5);

        EXPECT_EQ(answer, 0);
        EXPECT_EQ(camp.world.scene().FindFirst<game::BuildingCraftPopup>() != nullptr, c.craftPopup);
        EXPECT_EQ(camp.world.scene().FindFirst<game::BuildingMenuPopup>() != nullptr, c.buildMenu);
        EXPECT_EQ(menus, c.buildMenu ? 1 : 0);
        // The condition groups as (craftPopup or a pointer is expected) ? 1 : 0. The campfire also
        // counts as 1: its popup does open and raise the event, but is closed again in favour of
        // the pointer, as the last check of this pass confirms.
        EXPECT_EQ(buildingPopups, c.craftPopup || !c.pointedPrefix.empty() ? 1 : 0);
        const std::vector<std::string> pointed = PointedAt(*hints);
        if (c.pointedPrefix.empty()) {
            EXPECT_TRUE(pointed.empty());
        } else {
            ASSERT_EQ(pointed.size(), 1u);
            EXPECT_EQ(pointed[0].rfind(c.pointedPrefix, 0), 0u) << pointed[0];
            EXPECT_EQ(camp.world.scene().FindFirst<game::SingleCraftBuildingInteractionPopup>(), nullptr)
                << "the one-recipe bubble closes: the pointer leads there";
        }
    }
}

// The van's repair asks for a hammer on someone: with none in the camp the hint's free way is the
// workbench with the hammer's recipe lit; once one lies in the storage, a character's card to put
// it on.
TEST(CampNoEquipmentHint, LeadsToTheRecipeFirstAndToACharactersSlotOnceTheToolIsInTheStorage) {
    for (const bool inStorage : {false, true}) {
        SCOPED_TRACE(inStorage ? "a hammer in the storage" : "no hammer");
        ShippedCamp camp;
        auto* hints = camp.world.scene().FindFirst<game::HintSystem>();
        auto* logic = camp.world.scene().FindFirst<game::PlayerLogic>();
        ASSERT_TRUE(hints && logic);
        const auto* hammer = dynamic_cast<const game::EquipmentItemProfile*>(
            game::GameContextRoot::Services().Resolve<game::IGameData>()->GetItemProfile("id-item-tool-hammer1"));
        ASSERT_NE(hammer, nullptr);
        // The hammer must be in the storage before the hint is asked for, since the way the action
        // leads depends on it.
        if (inStorage) logic->AddItems({std::make_shared<const game::Item>(hammer, 1)}, false);
        // The starting pair differs from the expected {0, true} in both parts, so the check fails
        // if the callback is never called.
        std::pair<int, bool> answer{-1, false};
        hints->ShowNoEquipmentHint(hammer, [&](int choice, bool success) { answer = {choice, success}; });
        camp.world.StepSeconds(0.2);
        std::vector<game::HintPopup*> open = camp.world.scene().FindAll<game::HintPopup>(false);
        ASSERT_EQ(open.size(), 1u);
        open.front()->OnActionClick();
        camp.world.StepSeconds(0.5);

        // The answer is the same in both passes, so a caller cannot tell from it which way was
        // taken. Only the popups below differ: the recipe without a hammer, the character's card
        // with one.
        EXPECT_EQ(answer, (std::pair{0, true}));
        EXPECT_EQ(camp.world.scene().FindFirst<game::BuildingCraftPopup>() != nullptr, !inStorage);
        EXPECT_EQ(camp.world.scene().FindFirst<game::CharacterPopup>() != nullptr, inStorage);
        EXPECT_EQ(logic->Coins().Value(), 0) << "the free way costs nothing";
    }
}

// The equip hint for a slot on another page of the card: the page's tab lights first (raised above
// the dim), tapping it moves the light on to the slot; tapping the slot opens the picker with the
// item raised (whose tap fades the dim out and closes both), or, with none in the storage, the
// item hint, before which the dim fades out.
TEST(CampEquipHint, TheTabLightsFirstThenTheSlotThenThePickersEntry) {
    // Both passes go through the tab and the slot in the same way. They part only when the slot is
    // tapped, because only then does it matter whether there is an item to pick.
    for (const bool inStorage : {true, false}) {
        SCOPED_TRACE(inStorage ? "gloves in the storage" : "no gloves anywhere");
        ShippedCamp camp;
        auto* hints = camp.world.scene().FindFirst<game::HintSystem>();
        auto* logic = camp.world.scene().FindFirst<game::PlayerLogic>();
        ASSERT_NE(hints, nullptr);
        hints->ClearAllHintPointers();
        const game::IGameData& gameData = *game::GameContextRoot::Services().Resolve<game::IGameData>();
        const auto* gloves = dynamic_cast<const game::EquipmentItemProfile*>(gameData.GetItemProfile("id-item-wear-gloves1"));
        ASSERT_NE(gloves, nullptr);
        if (inStorage) logic->AddItems({std::make_shared<const game::Item>(gloves, 1)}, false);
        game::CharacterView* gustav = nullptr;
        for (auto* view : camp.world.scene().FindAll<game::CharacterView>()) {
            if (view->Data() && view->Data()->Id() == "id-character-gustav") gustav = view;
        }
        ASSERT_NE(gustav, nullptr);
        int called = 0;
        hints->ShowCharacterEquipHint(gloves, "id-character-gustav", true, true, [&] { ++called; }, false);
        // Until the card opens, the hint is just a pointer on the character. The tab, the dim and
        // the slot come into play only once the popup below has been created.
        EXPECT_EQ(PointedAt(*hints), std::vector<std::string>{gustav->gameObject().GetPath()});

        game::IGameFactory& factory = *game::GameContextRoot::Services().Resolve<game::IGameFactory>();
        auto* card = dynamic_cast<game::CharacterPopup*>(factory.CreateCharacterPopup(*gustav));
        ASSERT_NE(card, nullptr);
        camp.world.StepSeconds(0.5);
        const int tab = card->GetTabForEquipmentType(gloves);
        // The test needs the gloves to be on a page that is not showing. If the card's pages are
        // rearranged so that they are on the first one, there is no tab step, and another item has
        // to be chosen here.
        ASSERT_NE(tab, card->CurTabIndex()) << "the gloves are on another page";
        game::TabView* tabView = card->TabInfos()[static_cast<size_t>(tab)].tabView.Get();
        ASSERT_NE(tabView, nullptr);
        engine::GameObject& tabButton = tabView->Button()->gameObject();
        EXPECT_EQ(called, 0) << "the callback waits for the slot";
        engine::CanvasGroup& dim = *hints->HintDim();
        EXPECT_TRUE(dim.gameObject().activeSelf());
        // An extra Canvas component on the object is the sign that it is raised, and its absence
        // the sign that it has dropped back. The checks on the slot and the picker's entry below
        // read it in the same way.
        ASSERT_NE(tabButton.GetComponent<engine::Canvas>(), nullptr) << "the tab is raised above the dim";

        tabView->Button()->Press();
        camp.world.StepSeconds(0.5);
        EXPECT_EQ(card->CurTabIndex(), tab);
        // The callback runs when the light reaches the slot, not when an item is put on, so it has
        // been called once before the slot is even tapped.
        EXPECT_EQ(called, 1);
        EXPECT_EQ(tabButton.GetComponent<engine::Canvas>(), nullptr) << "the tab drops below the dim again";
        EXPECT_TRUE(dim.gameObject().activeSelf()) << "the dim stays behind the slot";
        EXPECT_FLOAT_EQ(dim.alpha(), 1.f);

        // The call is used for its return value, the slot view for the gloves' equipment type,
        // which the test needs in order to tap it.
        game::CharacterEquipmentItemView* slot = card->HighlightEquipmentItemView(gloves->EquipmentType(), false, true);
        ASSERT_NE(slot, nullptr);
        EXPECT_NE(slot->GetComponent<engine::Canvas>(), nullptr) << "the slot is raised above the dim";
        slot->OnClicked();
        camp.world.StepSeconds(0.5);
        EXPECT_EQ(slot->GetComponent<engine::Canvas>(), nullptr) << "whatever opened, the slot drops below the dim";
        auto* picker = camp.world.scene().FindFirst<game::ItemsPopup>();
        EXPECT_EQ(picker != nullptr, inStorage);
        if (!inStorage) {
            EXPECT_EQ(camp.world.scene().FindAll<game::HintPopup>(false).size(), 1u);
            EXPECT_FALSE(dim.gameObject().activeSelf()) << "no entry to raise: the dim goes";
            // The remaining steps need the picker, which does not open without gloves: picker is
            // null in this pass and must not be used.
            continue;
        }
        EXPECT_TRUE(dim.gameObject().activeSelf());
        game::CharacterEquipmentItemView* entry = picker->HighlightItemView(gloves);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->GetComponent<engine::Canvas>(), nullptr) << "the picker's entry is raised above the dim";
        engine::Button* entryButton = entry->GetComponent<engine::Button>();
        // The button may sit on the entry itself or on one of its children, so both places are
        // tried before the test gives up.
        if (!entryButton) entryButton = entry->gameObject().GetComponentInChildren<engine::Button>();
        ASSERT_NE(entryButton, nullptr);
        entryButton->Press();
        // One second covers the dim's fade and the closing of both popups, the picker and the card
        // beneath it, which are all checked as gone below.
        camp.world.StepSeconds(1.0);
        EXPECT_FALSE(dim.gameObject().activeSelf()) << "the dim fades out and goes";
        EXPECT_EQ(camp.world.scene().FindFirst<game::ItemsPopup>(), nullptr);
        EXPECT_EQ(camp.world.scene().FindFirst<game::CharacterPopup>(), nullptr);
    }
}

// On a new profile the story's first quest (a piece of wood) points at the branch nearest the
// storage, over the branch on the screen; tapping that branch takes the pointer away.
TEST_F(CampHints, OnANewProfileTheFirstQuestPointsAtABranchAndTappingItTakesThePointer) {
    ASSERT_NE(hints, nullptr);
    // The pointers are not cleared first, unlike in the other tests: the one that is up right
    // after loading is the subject here, and no hint method has been called.
    const std::vector<std::string> pointed = PointedAt(*hints);
    ASSERT_EQ(pointed.size(), 1u);
    EXPECT_EQ(pointed[0].rfind(CampPath("Resources/Branch_"), 0), 0u) << pointed[0];
    engine::GameObject* branch = camp.world.scene().Find(pointed[0]);
    ASSERT_NE(branch, nullptr);
    // Fetched before the tap, while the pointer is known to exist. After the tap it is gone and
    // this variable must not be read.
    game::HintPointer* pointer = hints->GetActiveHintPointers().front();
    EXPECT_EQ(pointer->gameObject().GetName(), "HintPointer_" + branch->GetName());
    engine::Vector2 at;
    // OnScreen does two jobs: it tells whether the branch is in view and fills in the position
    // that the tap below uses. The check is fatal because without a valid position the tap would
    // prove nothing.
    ASSERT_TRUE(camp.OnScreen(branch->transform().position(), &at)) << "the first quest's branch is in view";

    camp.Tap(at);
    camp.world.StepSeconds(0.5);
    EXPECT_TRUE(PointedAt(*hints).empty());
    // Two different things are checked: the hint system no longer lists a pointer, and no pointer
    // object is left in the scene. Clearing the list alone would leave an arrow on the screen.
    EXPECT_TRUE(camp.world.scene().FindAll<game::HintPointer>().empty());
}
