#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/items/DesignItems.h"
#include "data/items/ItemEnums.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"
#include "engine/reflect/Fields.h"

namespace game {

class CraftRecipe;
class ItemProfile;

// The build menu's tabs.
enum class BuildingCategory {
    Resources = 0,
    Equipment = 1,
    Other = 2,
};

// The design record of one kind of camp building: its texts, footprint and template, and one row
// per building level with that level's price, build time, tool and the recipes it adds. Building
// levels are row indexes from 0 everywhere: saved levels, unlock entries, recipe queries.
class BuildingProfile {
public:
    // The cells of one line of the authors' building table (cell 12 holds the custom parameters).
    enum class SourceTableColumn {
        Category = 2,
        Id = 3,
        NameTextId = 4,
        DescTextId = 5,
        TemplatePath = 6,
        Level_ReqEq = 7,
        Level_BuildingTime = 8,
        Level_ToolDamage = 9,
        Level_Price_Items = 10,
        Level_CrafRecipeIds = 11,
    };
    static constexpr int kLevelCustomParametersColumn = 12;

    // One building level.
    class BuildingLevel {
    public:
        // A named value of a level that some building kinds read ("CountSlots" of the medical tent).
        struct CustomParameter {
            std::string Name;
            std::string Value;

            // "Name:Value"; a part without ":" is a name with an empty value.
            static CustomParameter Parse(std::string_view prms);
        };

        // design record
        const engine::SpriteRef& IconSprite() const { return _iconSprite; }
        const engine::SpriteRef& OrderIconSprite() const { return _orderIconSprite; }
        // The cost of building or upgrading to this level.
        const DesignItems& Price() const { return _price; }
        int BuildingTime() const { return _buildingTime; }   // seconds
        // The recipes this level adds (shared design records).
        const std::vector<const CraftRecipe*>& CraftRecipes() const { return _craftRecipes; }
        // The tool the builder must wear; Nothing when the level needs none.
        EquipmentType RequiredEquipment() const { return _reqEq; }
        int ToolDamage() const { return _toolDamage; }   // wear on that tool per build
        const std::vector<CustomParameter>& CustomParameters() const { return _customParameters; }

        // The first parameter of that name read as an integer; 0 when there is none or it is not one.
        int GetCustomParameterValue(std::string_view nm) const;

        // filling from a line of the authors' table
        // Reads the level cells of `values`; ids are looked up in the lists (unknown ones are
        // logged and skipped). False (logged) when a number cell is not an integer or the tool
        // cell names no equipment type: the line is a fault of the table.
        bool Setup(std::span<const std::string> values, std::span<const CraftRecipe* const> recipes,
                   std::span<ItemProfile* const> items);
        // "Name:Value;Name:Value"
        void FillCustomParameters(std::string_view customPrms);

        // filled by the design-data loader
        void SetIconSprite(engine::SpriteRef value) { _iconSprite = std::move(value); }
        void SetOrderIconSprite(engine::SpriteRef value) { _orderIconSprite = std::move(value); }
        void SetPrice(DesignItems value) { _price = std::move(value); }
        void SetBuildingTime(int value) { _buildingTime = value; }
        void SetCraftRecipes(std::vector<const CraftRecipe*> value) { _craftRecipes = std::move(value); }
        void SetRequiredEquipment(EquipmentType value) { _reqEq = value; }
        void SetToolDamage(int value) { _toolDamage = value; }
        void SetCustomParameters(std::vector<CustomParameter> value) { _customParameters = std::move(value); }

    private:
        engine::SpriteRef _iconSprite;
        engine::SpriteRef _orderIconSprite;
        DesignItems _price;
        int _buildingTime = 10;
        std::vector<const CraftRecipe*> _craftRecipes;
        EquipmentType _reqEq = EquipmentType::Hammer;
        int _toolDamage = 5;
        std::vector<CustomParameter> _customParameters;
    };

    BuildingProfile() = default;
    BuildingProfile(const BuildingProfile&) = delete;
    BuildingProfile& operator=(const BuildingProfile&) = delete;

    // design record
    const std::string& Id() const { return _id; }   // "id-building-..."
    const engine::SpriteRef& IconSprite() const { return _iconSprite; }
    const std::string& Name() const { return _name; }                 // text id
    const std::string& Description() const { return _description; }   // text id
    // The footprint on the placement grid, in tiles.
    engine::Vector3Int Size() const { return _sizeInTiles; }
    const engine::TemplateRef& Template() const { return _template; }
    const std::vector<BuildingLevel>& BuildingLevels() const { return _buildingLevels; }
    // Row 0; null for a building without rows.
    const BuildingLevel* InitialLevel() const { return _buildingLevels.empty() ? nullptr : &_buildingLevels[0]; }
    BuildingCategory Category() const { return _category; }
    bool CanBuild() const { return _canBuild; }   // offered in the build menu
    bool IsCraftBuilding() const { return _isCraftBuilding; }
    bool IsUpgradableBuilding() const { return _isUpgradableBuilding; }

    // recipes
    // Whether a level row has a recipe whose first result is that item; always false for a
    // building that does not craft.
    bool CanCraftItem(const ItemProfile* itemProfile) const;
    // The recipes of rows upToLevel - 1 and upToLevel (onlyForThisLevel) or of rows 0 to
    // upToLevel, each once, in row order; -1 means the last row, and rows beyond the last are
    // not there to walk.
    std::vector<const CraftRecipe*> GetCraftRecipesForBuilding(int upToLevel, bool onlyForThisLevel) const;
    // Row `level`'s recipes, then (unless onlyForThisLevel) those of rows level - 1 down to 0,
    // repeats kept; empty for a negative level.
    std::vector<const CraftRecipe*> GetCraftRecipesForBuildingLevel(int level, bool onlyForThisLevel) const;

    // filling
    void ClearBuildingLevels() { _buildingLevels.clear(); }
    void SetId(std::string value) { _id = std::move(value); }
    void SetIconSprite(engine::SpriteRef value) { _iconSprite = std::move(value); }
    void SetName(std::string value) { _name = std::move(value); }
    void SetDescription(std::string value) { _description = std::move(value); }
    void SetSize(engine::Vector3Int value) { _sizeInTiles = value; }
    void SetTemplate(engine::TemplateRef value) { _template = std::move(value); }
    void SetBuildingLevels(std::vector<BuildingLevel> value) { _buildingLevels = std::move(value); }
    void SetCategory(BuildingCategory value) { _category = value; }
    void SetCanBuild(bool value) { _canBuild = value; }
    void SetIsCraftBuilding(bool value) { _isCraftBuilding = value; }
    void SetIsUpgradableBuilding(bool value) { _isUpgradableBuilding = value; }

private:
    std::string _id;
    engine::SpriteRef _iconSprite;
    std::string _name;
    std::string _description;
    engine::Vector3Int _sizeInTiles;
    engine::TemplateRef _template;
    std::vector<BuildingLevel> _buildingLevels;
    BuildingCategory _category = BuildingCategory::Resources;
    bool _canBuild = true;
    bool _isCraftBuilding = false;
    bool _isUpgradableBuilding = true;
};

} // namespace game

template <>
struct engine::EnumNames<game::BuildingCategory> {
    using E = game::BuildingCategory;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Resources, "Resources"}, {E::Equipment, "Equipment"}, {E::Other, "Other"}};
};
