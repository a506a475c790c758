/*
 * Looks the name up on every call, falling back to the raw text id while there is no localization
 * manager.
 */
#include "data/items/CharacterProfile.h"

#include "core/LocalizationManager.h"

namespace game {

std::string CharacterProfile::Name() const {
    LocalizationManager* localization = LocalizationManager::instance();
    return localization ? localization->GetText(_name) : _name;
}

} // namespace game
