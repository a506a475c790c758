/*
 * Lists the wounded characters who can be sent to a tent and reports the one tapped. The popup's
 * Setup hides a template row, clones it for each suitable character and subscribes to the clones.
 * A tap travels from the row's OnClick through its OnClicked event to OnRowClicked, which raises
 * OnCharacterSelected and closes the popup. The highlight methods search the rows built by Setup,
 * so they find nothing before it has run.
 */
#include "ui/character/CharacterSelectionPopup.h"

#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "data/items/CharacterProfile.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// --- one row -----------------------------------------------------------------------------------

void CharacterSelectionItemView::Setup(CharacterData* data) {
    // The row keeps a plain pointer and does not own the record. Null is stored as well, and the
    // visible parts are then left as they were.
    _characterData = data;
    if (!data) return;
    const CharacterProfile* profile = data->Profile();
    // Without a profile the portrait is blanked and the name below falls back to the character's
    // id, so a cloned row does not show the template's picture.
    if (engine::Image* icon = _characterIcon.Get()) icon->SetSprite(profile ? profile->IconSprite().path : std::string());
    if (engine::Text* name = _characterNameText.Get()) {
        const LocalizationManager* texts = LocalizationManager::instance();
        const std::string id = profile ? profile->NameTextId() : data->Id();
        name->SetText(texts ? texts->GetText(id) : id);
    }
    const float hp = data->Hp().Value();
    // One value drives both the length and the colour of the bar: at half of the maximum the fill
    // is 0.5 and the colour is the gradient's at 0.5.
    const float fraction = hp / CharacterData::MAX_CHARACTER_HP;
    if (engine::Image* fill = _characterHpFill.Get()) {
        fill->SetFillAmount(fraction);
        fill->SetColor(_gradient.Evaluate(fraction));
    }
    if (engine::Text* text = _characterHpText.Get()) {
        text->SetText(engine::Format("{0}/{1}", static_cast<int>(hp), static_cast<int>(CharacterData::MAX_CHARACTER_HP)));
    }
}

void CharacterSelectionItemView::ActivateHighlight(bool active) {
    if (engine::GameObject* highlight = _highlight.Get()) highlight->SetActive(active);
}

void CharacterSelectionItemView::OnClick() { OnClicked.Invoke(this); }

void CharacterSelectionItemView::Reflect(engine::Fields& f) {
    f("_characterIcon", _characterIcon);
    f("_characterNameText", _characterNameText);
    f("_characterHpFill", _characterHpFill);
    f("_characterHpText", _characterHpText);
    f("_gradient", _gradient);
    f("_highlight", _highlight);
    f.Method("OnClick", &CharacterSelectionItemView::OnClick);
}

// --- the picker --------------------------------------------------------------------------------

void CharacterSelectionPopup::Setup(const PopupArgs&) {
    // A source given through SetPlayerData beforehand is kept; the container is asked only when
    // there is none.
    if (!_playerData) _playerData = GameContextRoot::Services().Resolve<IPlayerData>();
    CharacterSelectionItemView* rowTemplate = _characterSelectionItemView.Get();
    if (!rowTemplate || !_playerData) return;
    // The template is only a pattern and is not a row itself, so it is hidden here and each copy
    // is switched on separately below.
    rowTemplate->gameObject().SetActive(false);
    engine::Transform* list = rowTemplate->transform().parent();
    for (CharacterData* character : _playerData->Characters()) {
        // Only the wounded who are not already in a tent.
        if (!character || character->Hp().Value() >= CharacterData::MAX_CHARACTER_HP) continue;
        if (!character->HealingBuildingId().Value().empty()) continue;
        // Copies go under the template's own parent, which puts them in the same list.
        engine::GameObject* copy = engine::Instantiate(rowTemplate->gameObject(), list ? &list->gameObject() : nullptr);
        if (!copy) continue;
        // The number is the count of rows kept so far. With three characters of whom the second is
        // at full health, the names are Row_0 and Row_1, without a gap.
        copy->SetName("Row_" + std::to_string(_characterSelectionItemViews.size()));
        copy->SetActive(true);
        auto* row = copy->GetComponent<CharacterSelectionItemView>();
        if (!row) continue;
        row->Setup(character);
        engine::Ref<CharacterSelectionPopup> self(this);
        row->OnClicked
            .Subscribe([self](CharacterSelectionItemView* tapped) {
                if (self) self->OnRowClicked(tapped);
            })
            .AddTo(*row);
        _characterSelectionItemViews.emplace_back(row);
    }
}

void CharacterSelectionPopup::OnRowClicked(CharacterSelectionItemView* row) {
    // After the first tap the popup is closing, so a quick second tap cannot select another
    // character.
    if (IsClosing() || !row) return;
    // The choice is announced before the popup starts to close.
    OnCharacterSelected.Invoke(row->GetCharacterData());
    OnPressedClosePopup();
}

CharacterSelectionItemView* CharacterSelectionPopup::HighlightFirstItem() {
    // Skips references whose row no longer exists, so the first living row is the one lit.
    for (const auto& ref : _characterSelectionItemViews) {
        if (CharacterSelectionItemView* row = ref.Get()) {
            row->ActivateHighlight(true);
            return row;
        }
    }
    return nullptr;
}

// Returns null when the character has no row, for instance because of full health or a tent
// already assigned.
CharacterSelectionItemView* CharacterSelectionPopup::HighlightItemWithCharacter(const std::string& characterId) {
    for (const auto& ref : _characterSelectionItemViews) {
        CharacterSelectionItemView* row = ref.Get();
        if (!row || !row->GetCharacterData() || row->GetCharacterData()->Id() != characterId) continue;
        row->ActivateHighlight(true);
        return row;
    }
    return nullptr;
}

void CharacterSelectionPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_characterSelectionItemView", _characterSelectionItemView);
}

} // namespace game
