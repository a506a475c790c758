/*
 * Fills an enemy record for one unit of a player-versus-player opponent by finding the unit's
 * character in the game data and copying its icon and first hit points.
 */
#include "data/items/MobProfile.h"

#include "data/items/CharacterProfile.h"
#include "data/items/IGameData.h"
#include "engine/platform/Log.h"

namespace game {

bool MobPvPProfile::Setup(std::string_view characterId, int battlePower, const IGameData& gd) {
    // Set before the lookup, so the animation factor and battle power are in place even when Setup
    // returns false.
    SetAttackAniCoeff(1.f);
    SetBattlePower(battlePower);
    // The first character of the list with that id, as the opponent's generator picked it.
    const CharacterProfile* character = nullptr;
    for (const CharacterProfile* c : gd.Characters()) {
        if (c && c->Id() == characterId) {
            character = c;
            break;
        }
    }
    if (!character) {
        engine::Log::Error("Cannot find character profile with id - " + std::string(characterId) +
                           " for a player-versus-player opponent's unit");
        return false;
    }
    SetIcon(character->IconSprite());
    // The cast drops any fraction instead of rounding.
    SetHP(static_cast<int>(character->FirstHPValue()));
    return true;
}

} // namespace game
