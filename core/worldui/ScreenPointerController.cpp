/*
 * Keeps one pointer for each target in a dictionary keyed by the target's instance id. Both ways
 * of showing a pointer go through CreatePointer, which copies a template, sets the copy up and
 * puts it in place of the target's earlier pointer. An entry may outlive its pointer, so the
 * reference is checked before the pointer is destroyed.
 */
#include "core/worldui/ScreenPointerController.h"

#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "core/worldui/ScreenPointer.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

ScreenPointer* ScreenPointerController::GetPointer(const engine::Transform& target) const {
    auto it = _pointersDict.find(target.GetInstanceID());
    // Null also when the entry is there but its pointer has been destroyed.
    return it == _pointersDict.end() ? nullptr : it->second.Get();
}

ScreenPointer* ScreenPointerController::ShowScreenPointer(engine::Transform& target) {
    if (!_screenPointerTemplate) {
        engine::Log::Error("ScreenPointerController on '" + gameObject().GetName() + "' has no pointer template");
        return nullptr;
    }
    return CreatePointer(*_screenPointerTemplate, target);
}

ScreenPointer* ScreenPointerController::AddCustomScreenPointer(const ScreenPointer& screenPointer,
                                                               engine::Transform& target) {
    // Works without a default template, which serves here only to find a parent when there is no
    // popup layer.
    return CreatePointer(screenPointer, target);
}

ScreenPointer* ScreenPointerController::CreatePointer(const ScreenPointer& screenPointerTemplate,
                                                      engine::Transform& target) {
    // A pointer draws under the popups, their shades included: first on the popup system's default
    // layer, under the bubbles and popups that layer and the ones above it hold. Without a popup
    // system (a tool, a test) it goes where the default template sits.
    engine::GameObject* parent = nullptr;
    bool underPopups = false;
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (IUISystem* ui = root && root->container().IsBound<IUISystem>() ? root->container().Resolve<IUISystem>() : nullptr) {
        if (engine::Transform* layer = ui->GetDefaultLayerTransform()) {
            parent = &layer->gameObject();
            underPopups = true;
        }
    }
    if (!parent && _screenPointerTemplate) {
        if (engine::Transform* p = _screenPointerTemplate->transform().parent()) parent = &p->gameObject();
    }
    engine::GameObject* copy = engine::Instantiate(screenPointerTemplate.gameObject(), parent);
    if (copy && underPopups) copy->transform().SetAsFirstSibling();
    ScreenPointer* pointer = copy ? copy->GetComponent<ScreenPointer>() : nullptr;
    if (!pointer) {
        engine::Log::Error("ScreenPointerController could not copy the pointer template '" +
                           screenPointerTemplate.gameObject().GetName() + "'");
        // A copy without a ScreenPointer would stay in the scene unused. Leaving here also keeps
        // the target's earlier pointer and its entry.
        if (copy) scene().Destroy(*copy);
        return nullptr;
    }
    // The template may be inactive, and its copy would be too.
    copy->SetActive(true);
    // No camera is passed, so the pointer uses the main one.
    pointer->Setup(engine::Ref<engine::Transform>(&target));
    // Looked up before the entry is overwritten, or the old pointer could no longer be found and
    // would stay in the scene; it goes only once the new one is ready.
    if (ScreenPointer* old = GetPointer(target)) scene().Destroy(old->gameObject());
    _pointersDict[target.GetInstanceID()] = pointer;
    return pointer;
}

void ScreenPointerController::RemoveScreenPointer(const engine::Transform& target) {
    auto it = _pointersDict.find(target.GetInstanceID());
    if (it == _pointersDict.end()) return;
    if (ScreenPointer* pointer = it->second.Get()) scene().Destroy(pointer->gameObject());
    // The entry goes even if its pointer was already destroyed.
    _pointersDict.erase(it);
}

void ScreenPointerController::Reflect(engine::Fields& f) { f("_screenPointerTemplate", _screenPointerTemplate); }

} // namespace game
