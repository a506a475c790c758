/*
 * Defines the item, equipment, effect, weapon and speedup kinds as enums with fixed numbers, and
 * gives each a table pairing its values with their text names. The enum and its table are separate
 * lists, so a value that is added, renamed or dropped has to be changed in both. Numbers written
 * into saves must keep their meaning, so a new kind takes a free number rather than shifting the
 * present ones.
 */
#pragma once
#include "engine/reflect/Fields.h"

namespace game {

// The kinds of item; the storage screen groups slots by it. Saved and compared as integers.
enum class ItemType {
    // Outside the range of real kinds, which start at 0. A zero-initialized ItemType therefore
    // reads as Resource, not as Unknown.
    Unknown = -1,
    Resource = 0,
    Tool = 1,
    Wear = 2,
    Weapon = 3,
    Armor = 4,
    Food = 5,
    Speedup = 6,
};

// A character's equipment slots, 0 to 19. Nothing means no equipment is meant or needed (a
// recipe, building level or order without a tool); Count is the number of slots.
enum class EquipmentType {
    // Not a slot: it must be ruled out before the value is used as an index, since -1 lies before
    // the first slot.
    Nothing = -1,
    Scissors = 0,
    Axe = 1,
    Pick = 2,
    Hammer = 3,
    Spear = 4,
    Bucket = 5,
    Hat = 6,
    Pants = 7,
    Shirt = 8,
    Gloves = 9,
    Boots = 10,
    Amulet = 11,
    BattleWeapon1 = 12,
    BattleWeapon2 = 13,
    BattleHelmet = 14,
    BattleJacket = 15,
    BattleBoots = 16,
    BattleGloves = 17,
    BattleBracers = 18,
    BattleTrousers = 19,
    // One past the highest slot, 19. A new slot takes the number 20 and Count moves to 21, or the
    // slot falls outside every range bounded by it.
    Count = 20,
};

// The count as a plain int, for array sizes and loop bounds: valid slot indexes i satisfy 0 <= i <
// 20.
inline constexpr int kEquipmentSlotCount = static_cast<int>(EquipmentType::Count);

// What an equipment or food effect changes.
enum class EffectType {
    Unknown = -1,
    Health = 0,
    MoveSpeed = 1,
    MiningSpeed = 2,
    BuildingSpeed = 3,
    CraftingSpeed = 4,
    ToolDamageDecrement = 5,
    EnergyConsumption = 6,
    DamagePower = 7,
    DefencePower = 8,
    GatheringTime = 9,
    DurabilityConsumption = 10,
    GatheringAmount = 11,
    GatheringResourceId = 12,
    BattlePower = 13,
    // The five dividers, 14 to 18, are effects of their own, apart from the speed, decrement and
    // consumption effects numbered 2 to 6. MiningSpeed is 2 while MiningTimeDivider is 14, so code
    // handling one does not cover the other.
    MiningTimeDivider = 14,
    BuildingTimeDivider = 15,
    CraftingTimeDivider = 16,
    ToolDamageDivider = 17,
    EnergyConsumptionDivider = 18,
    RangeDistance = 19,
    BothHanded = 20,
};

// Has no unknown value, so a zero-initialized WeaponType is already a valid one, Dagger.
enum class WeaponType {
    Dagger = 0,
    Sword = 1,
    Mace = 2,
    Halberd = 3,
    Bow = 4,
    Crossbow = 5,
};

enum class SpeedupType {
    Universal = 0,
};

} // namespace game

// The design data and the save records name these values.

template <>
struct engine::EnumNames<game::ItemType> {
    using E = game::ItemType;
    // Unknown is listed too, so -1 has a name like the real kinds.
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Unknown, "Unknown"}, {E::Resource, "Resource"}, {E::Tool, "Tool"}, {E::Wear, "Wear"},
        {E::Weapon, "Weapon"},   {E::Armor, "Armor"},       {E::Food, "Food"}, {E::Speedup, "Speedup"},
    };
};

// These specializations stand after the game namespace is closed, because a template of the engine
// namespace can be specialized only from a namespace that encloses it. They must also be visible
// before the first use of the names for that enum.
template <>
struct engine::EnumNames<game::EquipmentType> {
    using E = game::EquipmentType;
    // Holds 22 entries for 20 slots, as Nothing and Count have names as well. Code that walks this
    // table to visit slots has to pass over those two.
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Nothing, "Nothing"},
        {E::Scissors, "Scissors"},
        {E::Axe, "Axe"},
        {E::Pick, "Pick"},
        {E::Hammer, "Hammer"},
        {E::Spear, "Spear"},
        {E::Bucket, "Bucket"},
        {E::Hat, "Hat"},
        {E::Pants, "Pants"},
        {E::Shirt, "Shirt"},
        {E::Gloves, "Gloves"},
        {E::Boots, "Boots"},
        {E::Amulet, "Amulet"},
        {E::BattleWeapon1, "BattleWeapon1"},
        {E::BattleWeapon2, "BattleWeapon2"},
        {E::BattleHelmet, "BattleHelmet"},
        {E::BattleJacket, "BattleJacket"},
        {E::BattleBoots, "BattleBoots"},
        {E::BattleGloves, "BattleGloves"},
        {E::BattleBracers, "BattleBracers"},
        {E::BattleTrousers, "BattleTrousers"},
        {E::Count, "Count"},
    };
};

template <>
struct engine::EnumNames<game::EffectType> {
    using E = game::EffectType;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Unknown, "Unknown"},
        {E::Health, "Health"},
        {E::MoveSpeed, "MoveSpeed"},
        {E::MiningSpeed, "MiningSpeed"},
        {E::BuildingSpeed, "BuildingSpeed"},
        {E::CraftingSpeed, "CraftingSpeed"},
        {E::ToolDamageDecrement, "ToolDamageDecrement"},
        {E::EnergyConsumption, "EnergyConsumption"},
        {E::DamagePower, "DamagePower"},
        {E::DefencePower, "DefencePower"},
        {E::GatheringTime, "GatheringTime"},
        {E::DurabilityConsumption, "DurabilityConsumption"},
        {E::GatheringAmount, "GatheringAmount"},
        {E::GatheringResourceId, "GatheringResourceId"},
        {E::BattlePower, "BattlePower"},
        {E::MiningTimeDivider, "MiningTimeDivider"},
        {E::BuildingTimeDivider, "BuildingTimeDivider"},
        {E::CraftingTimeDivider, "CraftingTimeDivider"},
        {E::ToolDamageDivider, "ToolDamageDivider"},
        {E::EnergyConsumptionDivider, "EnergyConsumptionDivider"},
        {E::RangeDistance, "RangeDistance"},
        {E::BothHanded, "BothHanded"},
    };
};

template <>
struct engine::EnumNames<game::WeaponType> {
    using E = game::WeaponType;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Dagger, "Dagger"}, {E::Sword, "Sword"}, {E::Mace, "Mace"},
        {E::Halberd, "Halberd"}, {E::Bow, "Bow"},   {E::Crossbow, "Crossbow"},
    };
};

template <>
struct engine::EnumNames<game::SpeedupType> {
    using E = game::SpeedupType;
    static constexpr engine::EnumEntry<E> entries[] = {{E::Universal, "Universal"}};
};
