#pragma once
#include <string>
#include <vector>

#include "core/ICharacterStatusPopup.h"
#include "core/popups/BasePopup.h"
#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class CharacterEquipmentItemView;
class CharacterView;
class EquipmentItemProfile;
class IGameController;
class IGameFactory;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class TabView;

// One page of the character card: its tab button, its canvas group and the slots on it.
struct CharacterTabInfo {
    engine::Ref<game::TabView> tabView;                                   // "TabView" in a template
    engine::Ref<engine::CanvasGroup> tabGroup;                            // "TabGroup"
    std::vector<engine::Ref<CharacterEquipmentItemView>> itemViews;       // "ItemViews"

    void Reflect(engine::Fields& f);
};

// The card of one camp character: portrait, name, battle power, level, hit points and energy,
// a feed button and pages of equipment slots. The player puts on tools, clothes and battle gear
// from the stock here, takes them off again, and feeds the character. Opened through the
// factory, which calls Setup with the character.
class CharacterPopup : public BasePopup, public ICharacterPopup {
public:
    // Raised after each feeding.
    engine::Event<> OnFeeded;

    // set-up (a second call does nothing)
    using BasePopup::Setup;
    void Setup(ICharacterView* character) override;
    // The services the composition root would give; tests hand their own.
    void Inject();

    // pages
    void ShowTab(int index);
    int GetTabForEquipmentType(const EquipmentItemProfile* profile) const;
    int CurTabIndex() const { return _curTabIndex; }
    const std::vector<CharacterTabInfo>& TabInfos() const { return _tabInfos; }
    CharacterView* GetCharacterView() const { return _characterView.Get(); }

    // highlights (the hints and the order actions)
    CharacterEquipmentItemView* HighlightEquipmentItemView(EquipmentType equipmentType, bool statusHighlight,
                                                            bool highlightExactItem);
    void HighlightStatusEnergyBar(bool active);
    void HighlightStatusFeedButton(bool active);
    void HighlightStatusHpBar(bool active);
    // Returns the feed button, for the hint pointer.
    engine::GameObject* HighlightFeedButton(bool active);
    void HighlightTabButton(int tabIndex, bool light);

    // buttons
    void OnFeedButton();
    void OnHpBarClicked();
    // What the pickers hand back.
    void OnItemsSelect(const ItemPtr& item);
    void OnItemFoodSelect(const ItemPtr& item);

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void UpdateCharacterInfoUi();
    void OnEquipmentItemViewClick(const ItemPtr& item, EquipmentType equipmentType);
    void OnTakeOff(EquipmentType equipmentType);
    // Every unlocked slot of that type shows what the character wears there now.
    void RefreshSlotsOfType(EquipmentType equipmentType);
    void RefreshBattlePower();
    void FeedFromRecipeHint();
    std::string CharacterId() const;

    IPlayerData* _playerData = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    IUISystem* _uiSystem = nullptr;
    IHintSystem* _hintSystem = nullptr;
    IGameController* _gameController = nullptr;
    IGameFactory* _gameFactory = nullptr;

    engine::Ref<engine::Image> _characterIcon;
    engine::Ref<engine::Text> _characterNameText;
    engine::Ref<engine::Text> _characterLevelText;
    engine::Ref<engine::Image> _characterLeveBarFill;
    engine::Ref<engine::Text> _characterHpText;
    engine::Ref<engine::Image> _characterHpBarFill;
    engine::Ref<engine::Text> _characterEnergyText;
    engine::Ref<engine::Image> _characterEnergyBarFill;
    float _characterLevelBarFillMin = 0.1f;
    float _characterLevelBarFillMax = 0.9f;
    std::vector<CharacterTabInfo> _tabInfos;
    engine::Ref<engine::GameObject> _highlightHpBar;
    engine::Ref<engine::GameObject> _highlightEnergyBar;
    engine::Ref<engine::GameObject> _feedButtonHighlight;
    engine::Ref<engine::GameObject> _feedButtonHighlightStatus;
    engine::Ref<engine::GameObject> _feedButton;
    engine::Ref<engine::Image> _battleEquipmentSilhouetteImage;
    engine::Ref<engine::Text> _charBattlePowerText;
    int _curTabIndex = -1;
    engine::Ref<CharacterView> _characterView;
    bool _setUp = false;
};

} // namespace game
