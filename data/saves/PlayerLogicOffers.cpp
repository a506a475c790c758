// The time-limited offers as the profile records them, and the grant of an offer's content.
#include <algorithm>

#include "data/items/CharacterProfile.h"
#include "data/records/OffersProfile.h"
#include "data/saves/PlayerLogic.h"

namespace game {

namespace {
// Moves an offer through the lists of _offersData, from preparing to active to finished, and
// starts a save after each change. Showing a special offer, dropping a discount and granting
// content work only on an active offer, found by id with FirstWithId; for any other they change
// nothing. The pointer it returns points into the list itself, so it must not be kept once that
// list changes.
OfferData* FirstWithId(std::vector<OfferData>& list, const std::string& id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const OfferData& o) { return o.Id() == id; });
    return it == list.end() ? nullptr : &*it;
}
} // namespace

// A character the player already has keeps the existing record, but the view is spawned either
// way. No save is started here.
void PlayerLogic::AddCharacter(const CharacterProfile& charProfile) {
    CharacterData* record = FindCharacter(charProfile.Id());
    if (!record) record = _characters.emplace_back(std::make_unique<CharacterData>(charProfile)).get();
    SpawnCharacterView(*record, charProfile);
}

void PlayerLogic::PrepareOffer(const OfferInfo& offerInfo) {
    _offersData->AddPreparingOffer(offerInfo, *this);
    StartSave();
}

void PlayerLogic::StartOffer(const OfferInfo& offerInfo) {
    _offersData->RemovePreparingOffer(offerInfo);
    _offersData->AddActiveOffer(offerInfo, *this);
    StartSave();
}

void PlayerLogic::FinishOffer(const OfferInfo& offerInfo) {
    _offersData->RemoveActiveOffer(offerInfo);
    _offersData->AddFinishedOffer(offerInfo);
    StartSave();
}

void PlayerLogic::ShowSpecialOffer(const OfferInfo& offerInfo) {
    if (!offerInfo.IsSpecialOffer) return;
    OfferData* active = FirstWithId(_offersData->ActiveOffers(), offerInfo.Id);
    if (!active) return;
    _offersData->ShowSpecialOffer(*active);
    StartSave();
}

void PlayerLogic::RemoveDiscount(const OfferInfo& offerInfo) {
    OfferData* active = FirstWithId(_offersData->ActiveOffers(), offerInfo.Id);
    if (!active) return;
    _offersData->RemoveDiscount(*active);
    StartSave();
}

// Returns the active record with its purchase counted, or null, with nothing granted, when the
// offer is not active.
OfferData* PlayerLogic::AddOfferContent(const OfferInfo& offerInfo) {
    OfferData* active = FirstWithId(_offersData->ActiveOffers(), offerInfo.Id);
    if (!active) return nullptr;
    active->PurchaseInc();
    if (offerInfo.ContentCharacter) AddCharacter(*offerInfo.ContentCharacter);
    // AddItems skips coins and storage slots, so those reach the player only through the separate
    // amounts below.
    if (!offerInfo.ContentItems.empty()) AddItems(offerInfo.ContentItems, true);
    if (offerInfo.ContentOrderSlots > 0) AddOrderSlots(offerInfo.ContentOrderSlots);
    if (offerInfo.ContentStorageSlots > 0) AddStorageSlots(offerInfo.ContentStorageSlots);
    if (offerInfo.ContentHardCoins > 0) AddCoins(offerInfo.ContentHardCoins);
    // Needed even when no grant above saves, since the purchase count and a new character must be
    // kept too.
    StartSave();
    return active;
}

} // namespace game
