#pragma once
#include <string>
#include <vector>

#include "data/items/DesignItems.h"
#include "engine/assets/AssetRef.h"

namespace game {

class BuildingProfile;
class CharacterProfile;

// One building condition of an offer's launch trigger: a building of that profile at that level
// or above.
struct BuildingWithLevelTrigger {
    const game::BuildingProfile* Building = nullptr;
    int Level = 0;
};

// One time-limited offer of the design data: its content, pictures, life time, limits and the
// triggers that start and stop it.
struct OfferInfo {
    std::string Id;           // "id-offer-..."; the key of the player's offer record
    std::string NameTextId;
    std::string DescTextId;
    // the shop's products whose price texts the offer shows: while discounted, and after
    std::string ShopProductIdDiscount;
    std::string ShopProductIdFullPrice;
    int Weight = 0;           // higher weights come first in the lists
    const CharacterProfile* ContentCharacter = nullptr;
    DesignItems ContentItems;
    int ContentStorageSlots = 0;
    int ContentOrderSlots = 0;
    int ContentHardCoins = 0;
    engine::SpriteRef PinSprite;
    engine::SpriteRef TapeSprite;
    engine::SpriteRef ShopBackGlowSprite;
    engine::SpriteRef ShopLargeSprite;
    engine::SpriteRef ShopSmallSprite;
    engine::SpriteRef FullscreenSprite;
    std::string TapeText;
    int LifeTimeSec = 0;      // seconds at the discount; below 1 the discount never runs out
    int PurchaseLimit = 0;    // grants before the offer finishes; 0 or less: never active
    bool ShowWidget = false;
    bool IsSpecialOffer = false;
    bool ManualControl = false;   // started only by code, by name
    std::string LaunchTriggerAfterQuest;
    int LaunchTriggerAfterPlayerLevel = 0;
    int LaunchTriggerIfTimerStartedAfterMin = 0;   // kept in the table; nothing evaluates it
    std::string LaunchTriggerIfOfferWithIdStopped;
    std::vector<BuildingWithLevelTrigger> LaunchTriggerAfterBuildingsWithLevelBuilt;
    int LaunchTriggerAfterBattleCount = 0;
    int LaunchTriggerAfterOrderCount = 0;
    std::string StopTriggerAfterQuest;
    int StopTriggerAfterPlayerLevel = 0;

    bool IsCharacterOffer() const { return ContentCharacter != nullptr; }
};

// The table of offers.
class OffersProfile {
public:
    const std::vector<OfferInfo>& OfferInfos() const { return _offerInfos; }
    void ClearOffers() { _offerInfos.clear(); }
    void AddOffer(OfferInfo offer) { _offerInfos.push_back(std::move(offer)); }

private:
    std::vector<OfferInfo> _offerInfos;
};

} // namespace game
