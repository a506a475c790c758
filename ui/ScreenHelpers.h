#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/CommonEvent.h"
#include "core/LocalizationManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

// The small steps every screen takes: a text in the player's language, an optional part shown or
// hidden, a button press reported.
namespace game::screens {

// The text of `id` in the current language; the "not defined" mark before the table is loaded.
inline std::string Localized(std::string_view id) {
    const LocalizationManager* texts = LocalizationManager::instance();
    return texts ? texts->GetText(id) : std::string(LocalizationManager::kNotDefined);
}

// Shows or hides a part of a screen that a template may leave out.
inline void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

inline void Show(const engine::Ref<engine::Text>& text, bool shown) {
    if (engine::Text* t = text.Get()) t->gameObject().SetActive(shown);
}

// Writes a label a template may leave out.
inline void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// A press of the named button, for the analytics.
// A live copy of a hidden template row, placed beside it under the same parent.
inline engine::GameObject* CopyUnderParent(engine::GameObject& original) {
    engine::Transform* parent = original.transform().parent();
    engine::GameObject* copy = engine::Instantiate(original, parent ? &parent->gameObject() : nullptr);
    if (copy) copy->SetActive(true);
    return copy;
}

// A live copy of a list's template row that the caller keeps in `made`, to clear the list later;
// null when there is no template or the copy lacks the row's component.
template <class T> T* CopyListRow(T* row, std::vector<engine::Ref<engine::GameObject>>& made) {
    if (!row) return nullptr;
    engine::GameObject* copy = CopyUnderParent(row->gameObject());
    if (!copy) return nullptr;
    made.emplace_back(copy);
    return copy->template GetComponent<T>();
}

inline void SendTap(const char* buttonName) { CommonEvent::SendEvent("UITap", {"button_name", buttonName}); }

} // namespace game::screens
