#pragma once
#include <string>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/character/ColorGradient.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class CharacterData;
class IPlayerData;

// One row of the patient picker: portrait, name and hit-point bar.
class CharacterSelectionItemView : public engine::Component {
public:
    engine::Event<CharacterSelectionItemView*> OnClicked;

    void Setup(CharacterData* data);
    void ActivateHighlight(bool active);
    void OnClick();
    CharacterData* GetCharacterData() const { return _characterData; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> _characterIcon;
    engine::Ref<engine::Text> _characterNameText;
    engine::Ref<engine::Image> _characterHpFill;
    engine::Ref<engine::Text> _characterHpText;
    ColorGradient _gradient;
    engine::Ref<engine::GameObject> _highlight;
    CharacterData* _characterData = nullptr;
};

// The patient picker of the medical tent: every wounded character not already healing somewhere.
// A tap hands the character to the tent and closes the picker. Its arguments are ignored.
class CharacterSelectionPopup : public BasePopup {
public:
    engine::Event<CharacterData*> OnCharacterSelected;

    void Setup(const PopupArgs& args) override;
    CharacterSelectionItemView* HighlightFirstItem();
    CharacterSelectionItemView* HighlightItemWithCharacter(const std::string& characterId);
    const std::vector<engine::Ref<CharacterSelectionItemView>>& Rows() const { return _characterSelectionItemViews; }
    void SetPlayerData(IPlayerData* playerData) { _playerData = playerData; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void OnRowClicked(CharacterSelectionItemView* row);

    engine::Ref<CharacterSelectionItemView> _characterSelectionItemView;
    IPlayerData* _playerData = nullptr;
    std::vector<engine::Ref<CharacterSelectionItemView>> _characterSelectionItemViews;
};

} // namespace game
