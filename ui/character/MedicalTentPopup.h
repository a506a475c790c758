#pragma once
#include <string>
#include <vector>

#include "core/popups/BasePopup.h"
#include "ui/camp/popups/BuildingPopup.h"
#include "data/items/IItem.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Ref.h"
#include "ui/character/ColorGradient.h"
#include "ui/orders/OrderSpeedupPopup.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

namespace game {

class BuildingView;
class CharacterData;
class CharacterTentItemView;
class IGameController;
class IPlayerData;
class IPlayerLogic;
class IUISystem;

// The medical tent's screen: five beds, as many open as the tent's level allows, each with its
// patient; the selected patient's hit points rising as it heals; a button to heal at once for
// coins; and the add button that puts a wounded character into the selected empty bed. Healing
// itself lives in the profile and goes on with the screen closed. Opened with the tent's
// building view (as the argument, or through Setup).
class MedicalTentPopup : public BuildingPopup {
public:
    static constexpr std::string_view CUSTOM_PARAMETER_TOKEN_CUSTOM_SLOTS = "CountSlots";
    static constexpr int kSlotCount = 5;
    static constexpr int kHealNowPrice = 50;

    // set-up
    void Setup(const PopupArgs& args) override;
    // The building popup's set-up (the camera held on the tent), then the tent's own.
    void Setup(IBuilding* building, bool useNewFocus) override;
    void Setup(BuildingView* buildingView, bool useNewFocus);
    // The services the composition root would give; tests hand their own.
    void Inject();

    // buttons
    void OnPlusClick();
    void OnCompleteButtonClick();
    void OnPressedButtonUseSpeedups();
    // The chosen speed-up items (with counts) used on the selected patient.
    void UseSpeedups(const std::vector<std::pair<ItemPtr, int>>& speedups, int seconds);
    void AddCharacter(CharacterData* data);
    // Closing the tent also closes the speed-up popup it opened.
    void OnPressedClosePopup() override;

    // hints
    void ActivateHighlightForUseSpeedups(bool active);
    engine::RectTransform* SetAddHighlightActive(bool active);
    engine::GameObject* ButtonSpeedup() const { return buttonUseSpeedups.Get(); }

    // what the screen shows
    const std::vector<engine::Ref<CharacterTentItemView>>& Slots() const { return _characterTentItemViews; }
    CharacterTentItemView* SelectedSlot() const { return _selectedCharacterItem.Get(); }

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void SetupCharacterItems();
    void OnCharacterItemClick(CharacterTentItemView* slot);
    void Deselect();
    void SelectCharacter(CharacterData& data);
    void OnSelectedHp(const std::string& characterId, float hp);
    void RefreshAddButton();
    int OpenSlots() const;
    std::string TentId() const;
    void OnSpeedupsChosen();
    void OnSpeedupPopupClosed(OrderSpeedupPopup::ReturnCode code);

    IUISystem* _uiSystem = nullptr;

    engine::Ref<engine::Text> _title;
    engine::Ref<engine::Text> _completeButtonText;
    engine::Ref<CharacterTentItemView> _characterTentItemTemplate;
    engine::Ref<engine::Image> _characterIcon;
    engine::Ref<engine::GameObject> _descriptionObj;
    engine::Ref<engine::GameObject> _hpBarObj;
    engine::Ref<engine::GameObject> _completeButtonObj;
    engine::Ref<engine::Image> _characterHpFill;
    engine::Ref<engine::Text> _characterHpText;
    ColorGradient _gradient;
    engine::Ref<engine::RectTransform> _addButton;
    engine::Ref<engine::GameObject> _addButtonHighligh;
    engine::Ref<engine::GameObject> buttonFakeHeal;
    engine::Ref<engine::GameObject> buttonUseSpeedups;
    engine::Ref<engine::GameObject> buttonUseSpeedupsHighlight;

    engine::Ref<BuildingView> _buildingView;
    engine::Ref<CharacterTentItemView> _selectedCharacterItem;
    engine::Disposable _disp;
    std::vector<engine::Ref<CharacterTentItemView>> _characterTentItemViews;
    // The open speed-up popup for the selected patient, and the seconds last chosen in it.
    engine::Ref<OrderSpeedupPopup> speedupPopup;
    int totalSpeedupsTimeSeconds = 0;
};

} // namespace game
