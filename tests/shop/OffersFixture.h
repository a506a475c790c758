#pragma once
// A profile with a table of offers and a story of four steps: the offers service over the real
// player service, the story a stand-in whose current step the test moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameContextRoot.h"
#include "core/IGameScenarioSystem.h"
#include "data/items/BuildingProfile.h"
#include "data/items/Item.h"
#include "data/records/OfferData.h"
#include "data/records/OffersData.h"
#include "data/records/OffersProfile.h"
#include "shop/OffersController.h"
#include "tests/data/saves/ProfileFixture.h"

namespace offerstest {

// The story: steps "s0" to "s3" in order; the current one moves by hand.
class Story : public engine::Component, public game::IGameScenarioSystem {
public:
    engine::Event<std::string>& OnStepActivated() override { return activated; }
    std::string CurrentStepId() const override { return current; }
    bool IsCurrentStepQuest() const override { return quest; }
    void Setup(int) override {}
    std::vector<std::string> MissingQuests() override { return {}; }
    int CompareSteps(std::string_view a, std::string_view b) const override {
        const int ia = Index(a), ib = Index(b);
        if (ia < 0 || ib < 0 || ia == ib) return 0;
        return ia > ib ? 1 : -1;
    }
    void Activate(std::string id) {
        current = std::move(id);
        activated.Invoke(current);
    }

    std::string current = "s1";
    bool quest = false;
    engine::Event<std::string> activated;

private:
    static int Index(std::string_view id) {
        static const std::vector<std::string> steps{"s0", "s1", "s2", "s3"};
        auto it = std::find(steps.begin(), steps.end(), id);
        return it == steps.end() ? -1 : static_cast<int>(it - steps.begin());
    }
};

// The player service with a level a test can set.
class Player : public game::PlayerLogic {
public:
    void SetLevel(int level) { _level.SetValue(level); }
};

// An offer that launches at once on a new profile (level 1, step "s1") unless a test says more.
inline game::OfferInfo Offer(std::string id) {
    game::OfferInfo offer;
    offer.Id = std::move(id);
    offer.PurchaseLimit = 1;
    offer.LifeTimeSec = -1;
    return offer;
}

struct OffersWorld {
    // `offers`: the design table; the workshop building is in the design data for building triggers.
    explicit OffersWorld(std::vector<game::OfferInfo> offers, int level = 1) : assets(BRAMBLEHOLT_ASSETS_DIR) {
        engine::GameObject& texts = world.Create("LocalizationManager");
        texts.SetActive(false);
        texts.AddComponent<game::LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
        recording = &world.CreateWith<profiletest::RecordingRepository>("Recording");
        gameData = &world.CreateWith<game::GameData>("GameData");
        game::GameDataTables tables = profiletest::FixtureTables();
        auto workshop = std::make_unique<game::BuildingProfile>();
        workshop->SetId("id-building-workshop");
        tables.buildings.push_back(std::move(workshop));
        for (game::OfferInfo& o : offers) {
            for (game::BuildingWithLevelTrigger& t : o.LaunchTriggerAfterBuildingsWithLevelBuilt) {
                if (!t.Building) t.Building = tables.buildings.back().get();
            }
            tables.offers.AddOffer(std::move(o));
        }
        gameData->SetTables(std::move(tables));
        player = &world.CreateWith<Player>("Player");
        player->SetRepository(engine::Ref<game::IRepository<game::ServerPlayer>>(recording));
        player->SetGameData(engine::Ref<game::IGameData>(gameData));
        world.Step();
        player->ResetPlayerProfile();
        player->SetLevel(level);
        story = &world.CreateWith<Story>("Story");
        auto& root = world.CreateWith<game::GameContextRoot>("GameContextRoot");
        root.container().BindInstance<game::IPlayerData>(*player);
        root.container().BindInstance<game::IPlayerLogic>(*player);
        root.container().BindInstance<game::IGameData>(*gameData);
        root.container().BindInstance<game::IGameScenarioSystem>(*story);
        controller = &world.CreateWith<game::OffersController>("OffersController");
    }

    const game::OfferInfo& Info(const std::string& id) const {
        for (const game::OfferInfo& o : gameData->OffersProfile().OfferInfos()) {
            if (o.Id == id) return o;
        }
        throw std::runtime_error("no offer " + id);
    }
    // Items of the design data in an offer's content (the table is made before the items are).
    void GiveItems(const std::string& offerId, const char* itemId, int amount) {
        const game::ItemProfile* item = gameData->GetItemProfile(itemId);
        ASSERT_NE(item, nullptr) << itemId;
        // The table is the test's own: changing its row stands for a row written so in the data.
        const_cast<game::OfferInfo&>(Info(offerId)).ContentItems = {std::make_shared<const game::Item>(item, amount)};
    }
    static std::vector<std::string> Ids(const std::vector<game::OfferData>& list) {
        std::vector<std::string> ids;
        for (const game::OfferData& r : list) ids.push_back(r.Id());
        return ids;
    }
    std::vector<std::string> Active() const { return Ids(player->OffersData().ActiveOffers()); }
    std::vector<std::string> Preparing() const { return Ids(player->OffersData().PreparingOffers()); }
    std::vector<std::string> Finished() const { return Ids(player->OffersData().FinishedOffers()); }
    static std::vector<std::string> Ids(const std::vector<const game::OfferInfo*>& list) {
        std::vector<std::string> ids;
        for (const game::OfferInfo* o : list) ids.push_back(o->Id);
        return ids;
    }

    ~OffersWorld() { engine::Assets::ClearCache(); }

    testsupport::TestWorld world;
    engine::ScopedAssetRoot assets;
    profiletest::RecordingRepository* recording = nullptr;
    game::GameData* gameData = nullptr;
    Player* player = nullptr;
    Story* story = nullptr;
    game::OffersController* controller = nullptr;
};

using Ids = std::vector<std::string>;

} // namespace offerstest
