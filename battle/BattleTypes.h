#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "engine/math/Vector.h"

namespace game {

// The battle's own states, by their number in the controller's machine.
enum class BattleStates { Init = 0, ReposMyArmy = 1, BattleProcess = 2, ShowResults = 3 };

// A unit's behaviour states, by their number; a unit is dead exactly while it is in Died.
enum class BattleUnitStates { Idle = 0, Attack = 1, Died = 2, MoveToNearestEnemy = 3 };

// What a unit stands for: it decides where its values come from and how its hits are softened.
enum class BattleUnitKind { PlayerCharacter = 0, Mob = 1, PvPFoe = 2 };

// One worn piece that softens the hits a player character takes: its share in percent. Only a
// tool item protects (and wears); its durability never lowers the share.
struct BattleArmourPiece {
    ItemPtr item;
    float defencePercent = 0.f;
    bool isTool = false;
};

// Everything the fight needs to know of one unit, made by the battle's Init state (or a test, or
// the player-versus-player battle) before the fight starts. Positions are on the battle ground.
struct BattleUnitDesc {
    std::string id;                 // the character id of a player unit (or a foe's character), else the mob id
    BattleUnitKind kind = BattleUnitKind::Mob;
    bool playerSide = false;        // tagged "Player": fights every unit of the other side
    bool isBoss = false;
    bool stationary = false;        // never walks: attacks only what comes within reach
    float hp = 1000.f;
    float maxHp = 1000.f;
    float barFullHp = 1000.f;       // the value that fills the health bar
    float damage = 0.f;             // of one hit, before the foe's defence
    int flatDefence = 0;            // taken off every hit (mobs and foes)
    std::vector<BattleArmourPiece> armour;  // a player character's percentage defence
    ItemPtr weaponItem;             // a player character's worn weapon: wears by 1 a hit dealt
    float movementSpeed = 2.f;
    float range = 2.f;              // the stop distance of the unit's weapon
    bool ranged = false;            // hits by a projectile the weapon shoots
    float projectileSpeed = 8.f;    // 0: an instant projectile (it hits in the frame of the shot)
    float attackAniCoeff = 1.f;     // speed of the attack animation: one hit per cycle
    float radius = 1.f;             // a stationary unit attacks while a foe stays within both radii
    engine::Vector3 position;
    float yaw = 0.f;                // degrees about the vertical axis
};

// One side as the battle receives it: a list of unit descriptions in the order they stand.
using BattleArmy = std::vector<BattleUnitDesc>;

} // namespace game
