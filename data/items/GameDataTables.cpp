/*
 * Defaults the special members where CraftRecipe and ItemProfile are complete types, as deleting
 * through unique_ptr requires.
 */
#include "data/items/GameDataTables.h"

#include "data/items/CraftRecipe.h"
#include "data/items/ItemProfile.h"

namespace game {

GameDataTables::GameDataTables() = default;
GameDataTables::~GameDataTables() = default;
// Records held by unique_ptr keep their addresses, so pointers to them survive the move.
GameDataTables::GameDataTables(GameDataTables&&) noexcept = default;
GameDataTables& GameDataTables::operator=(GameDataTables&&) noexcept = default;

} // namespace game
