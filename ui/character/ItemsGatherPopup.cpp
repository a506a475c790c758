/*
 * Fills the row from the configured item ids, looking up each profile for its picture and its
 * name.
 */
#include "ui/character/ItemsGatherPopup.h"

#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "data/items/IGameData.h"
#include "data/items/ItemProfile.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void ItemsGatherPopup::Setup(const PopupArgs&) {
    const IGameData* gameData = GameContextRoot::Services().Resolve<IGameData>();
    const LocalizationManager* texts = LocalizationManager::instance();
    // One index ties an id to its picture and title. An unknown id leaves its own place untouched
    // and the later items do not move up: if the second of three is unknown, the third still uses
    // the third picture.
    for (size_t k = 0; k < items.size(); ++k) {
        const ItemProfile* profile = gameData ? gameData->GetItemProfile(items[k]) : nullptr;
        if (!profile) {
            engine::Log::Error("The gathered-items popup names no item '" + items[k] + "'; it is left out");
            continue;
        }
        // A screen with fewer pictures or titles than items shows what it has room for.
        if (engine::Image* image = k < itemImages.size() ? itemImages[k].Get() : nullptr) image->SetSprite(profile->IconSprite().path);
        if (engine::Text* title = k < itemTitles.size() ? itemTitles[k].Get() : nullptr) {
            // Without a localization manager the untranslated name is shown.
            title->SetText(texts ? texts->GetText(profile->Name()) : profile->Name());
        }
    }
}

void ItemsGatherPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("items", items);
    f("itemImages", itemImages);
    f("itemTitles", itemTitles);
}

} // namespace game
