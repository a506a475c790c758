#pragma once
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "engine/math/Color.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class BuildingProfile;
class CraftRecipe;
class IHintSystem;
class IPlayerData;
class RequiredResourceView;

// One recipe card of a craft popup: what the recipe makes (its first result), what it takes as
// held/needed lines that follow the stock, how long it takes, and either its craft button or,
// while the building's level is too low, a lock and the level it opens at.
class UICraftItem : public engine::Component {
public:
    // A tap on the card's craft button.
    engine::Event<UICraftItem*> OnClick;

    // set-up: the card of `craftRecipe` for a building of that profile at level `bLevel`
    void Setup(IPlayerData* playerData, int bLevel, const BuildingProfile* bProfile, const CraftRecipe* craftRecipe);
    void UpdateInfo();
    const CraftRecipe* Recipe() const { return _craftRecipe; }

    // The first level row that holds the recipe; -1 when none does (the card is never locked).
    int GetRecipeAccessLevel() const;
    bool IsOpenedRecipe() const { return _bLevel >= GetRecipeAccessLevel(); }
    bool IsLocked() const;
    engine::Image* IconImage() const { return _itemIcon.Get(); }
    // With `showDim` the hint's dimming lets the craft button through.
    void SetHighlightActive(bool isActive, bool showDim);

    // Under a day "hh:mm:ss"; from one day on "Dd hh:mm:ss".
    static std::string CraftingTimeText(int seconds);

    // buttons (bound in the template)
    void OnClicked();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void ClearList();

    IPlayerData* _playerData = nullptr;
    int _bLevel = 0;
    const BuildingProfile* _bProfile = nullptr;
    const CraftRecipe* _craftRecipe = nullptr;
    std::vector<engine::Ref<RequiredResourceView>> reqItemsList;
    bool _subscribed = false;

    engine::Ref<engine::Image> _itemIcon;
    engine::Ref<engine::GameObject> _itemLocker;
    engine::Ref<engine::GameObject> priceItemsRoot;
    engine::Ref<engine::Text> _itemName;
    engine::Ref<engine::Text> _itemDesc;
    engine::Ref<engine::Text> _itemLvl;
    engine::Ref<engine::Text> _itemEffect;
    engine::Ref<engine::Text> _itemTimer;
    engine::Ref<engine::Text> _itemAlert;
    engine::Ref<engine::Text> _craftButtonText;
    engine::Ref<engine::GameObject> _highlight;
    engine::Ref<engine::GameObject> _craftButton;
    engine::Ref<RequiredResourceView> _requiredResourceTemplate;
    engine::Color _itemActiveColor = engine::Color::white();
    engine::Color _itemInactiveColor{0.45f, 0.45f, 0.45f, 1.f};
};

} // namespace game
