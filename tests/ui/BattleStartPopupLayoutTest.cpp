// The battle start popup as the map opens it at the wolves, on the four screen shapes the camp's
// layout is held to: every party card lies inside the popup's window (the screen alone is not
// enough: the window is narrower than a landscape screen), no two cards overlap, and none covers
// the powers row under them. Three fighters, and four with the hero along.
#include "ShippedCamp.h"
#include "core/Constants.h"
#include "core/IBattleScene.h"
#include "core/GameController.h"
#include "core/popups/BasePopup.h"
#include "engine/platform/Files.h"
#include "map/MapPointOfInterest.h"

namespace {

bool BattlePopupRectsOverlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f && b.yMin() < a.yMax() - 0.5f;
}

bool BattlePopupRectInside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f && inner.yMin() >= outer.yMin() - 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}

constexpr const char* kWolvesPoint = "AdventureMapController/MapRoot/AdventureMap_00/PointsOfInterest/Wolves_01";

} // namespace

TEST(BattleStartPopupLayout, EveryPartyCardLiesInsideTheWindowClearOfTheOthersAndOfThePowers) {
    const struct {
        int width, height;
        engine::Rect safe;  // y up
    } screens[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {720, 1280, {0, 0, 720, 1280}},
        {720, 1280, {0, 48, 720, 1164}},  // a notch at the top, a gesture bar at the bottom
        {1280, 720, {60, 0, 1160, 720}},  // a notch on the left when held sideways
    };
    const std::string profile = engine::ReadFile(std::string(BRAMBLEHOLT_SOURCE_DIR) + "/tests/play/profiles/map_armed.json").bytes;
    for (const auto& s : screens) {
        for (const bool heroAlong : {false, true}) {
            SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " safe " << s.safe.x << "," << s.safe.y
                                            << (heroAlong ? ", the hero along" : ""));
            auto saved = game::ReadProfileJson(profile);
            ASSERT_TRUE(saved.success);
            uitest::ShippedCamp camp(saved.record, s.width, s.height);
            engine::Screen::SetSafeArea(s.safe);
            if (heroAlong) camp.player->AddCharacterRizezevuWithFullEquip();
            auto* controller = camp.world.scene().FindFirst<game::GameController>();
            ASSERT_NE(controller, nullptr);
            controller->OpenAdventureMap();
            camp.world.StepSeconds(3.0);
            engine::GameObject* point = camp.Object(kWolvesPoint);
            auto* poi = point ? point->GetComponent<game::MapPointOfInterest>() : nullptr;
            ASSERT_NE(poi, nullptr);
            auto* popup = camp.uiSystem->OpenPopup<game::BasePopup>(game::Constants::BATTLE_START_POPUP);
            auto* start = dynamic_cast<game::IBattleStartPopup*>(popup);
            ASSERT_NE(start, nullptr);
            start->Setup(poi);
            camp.world.StepSeconds(1.0);

            engine::Transform* windowTransform = popup->gameObject().transform().Find("Window");
            ASSERT_NE(windowTransform, nullptr);
            engine::GameObject* window = &windowTransform->gameObject();
            const engine::Rect windowRect = camp.ScreenRectOf(*window);
            EXPECT_TRUE(BattlePopupRectInside(windowRect, {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}));
            const engine::Rect powers = camp.ScreenRectOf(window->transform().Find("Powers")->gameObject());
            engine::Transform* party = window->transform().Find("Party");
            ASSERT_NE(party, nullptr);
            // every part of a card: its face, hit-point bar and slots, not just the card's own rect
            std::vector<std::pair<std::string, engine::Rect>> cards;
            for (size_t i = 0; i < party->childCount(); ++i) {
                engine::GameObject& card = party->GetChild(i)->gameObject();
                if (!card.activeInHierarchy()) continue;
                engine::Rect bounds = camp.ScreenRectOf(card);
                for (const char* part : {"FaceHolder/Face/Frame", "FaceHolder/Face/HpBar", "Weapon", "Helmet"}) {
                    engine::Transform* t = card.transform().Find(part);
                    ASSERT_NE(t, nullptr) << part;
                    const engine::Rect r = camp.ScreenRectOf(t->gameObject());
                    EXPECT_TRUE(BattlePopupRectInside(r, bounds)) << card.GetName() << "/" << part << " leaves its card";
                    EXPECT_FALSE(BattlePopupRectsOverlap(r, powers)) << card.GetName() << "/" << part << " covers the powers";
                }
                EXPECT_TRUE(BattlePopupRectInside(bounds, windowRect)) << card.GetName() << " leaves the window";
                cards.emplace_back(card.GetName(), bounds);
            }
            EXPECT_EQ(cards.size(), heroAlong ? 4u : 3u);
            for (size_t a = 0; a < cards.size(); ++a) {
                for (size_t b = a + 1; b < cards.size(); ++b) {
                    EXPECT_FALSE(BattlePopupRectsOverlap(cards[a].second, cards[b].second)) << cards[a].first << " and " << cards[b].first;
                }
            }
        }
    }
}
