/*
 * Puts hint pointers over targets and raises single UI elements above a dark overlay. Each pointer
 * made here is recorded in _activeHints with its transform, and closing it comes back through
 * OnHintPointerClose, which drops the record and the matching screen-edge pointer. The dim half
 * works on _hintDim: an element is lifted by giving it a canvas sorted one step above the dim, and
 * _raised remembers what to undo. A raise should therefore be paired with a lowering of the same
 * object.
 */
#include "story/hints/HintSystem.h"

#include <algorithm>

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IHintable.h"
#include "core/IUISystem.h"
#include "core/worldui/HintPointer.h"
#include "core/worldui/ScreenPointerController.h"
#include "data/items/IGameData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"

namespace game {
namespace {

constexpr float kDimFadeSeconds = 0.3f;

} // namespace

void HintSystem::OnStart() {
    HintPointer::RegisterArrowSprites();
    Inject();
}

void HintSystem::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _gameFactory = services.Resolve<IGameFactory>();
    _uiSystem = services.Resolve<IUISystem>();
    _gameController = services.Resolve<IGameController>();
    _playerLogic = services.Resolve<IPlayerLogic>();
    _playerData = services.Resolve<IPlayerData>();
    _gameData = services.Resolve<IGameData>();
}

// ---- pointers

HintPointer* HintSystem::CreatePointer(engine::Transform& target) {
    // A missing factory, template or component ends in null, and the callers then record nothing.
    if (!_gameFactory) {
        engine::Log::Error("HintSystem: there is no game factory to make hint pointers");
        return nullptr;
    }
    engine::GameObject* pointer = _gameFactory->CreateHintPointer(target);   // logs a missing template
    auto* component = pointer ? pointer->GetComponent<HintPointer>() : nullptr;
    if (pointer && !component) engine::Log::Error("HintSystem: the hint pointer template has no HintPointer");
    // Named after what it points at, so a look at the scene tells which pointer is whose.
    if (component) pointer->SetName("HintPointer_" + target.gameObject().GetName());
    return component;
}

// Returns null when the target has no pointer point or no pointer could be made; the target's old
// pointer has been removed by then all the same.
HintPointer* HintSystem::AddHintPointer(IHintable& hintable) {
    // One pointer per target: the old one closes (and is reported) before the new one appears.
    hintable.RemoveHintPointer();
    engine::Transform* point = hintable.PointerPoint();
    if (!point) return nullptr;
    HintPointer* pointer = CreatePointer(*point);
    if (!pointer) return nullptr;
    // The flag marks a pointer that belongs to a hintable. ClearAllHintPointers needs it to tell a
    // target that has gone from a pointer that never had one.
    _activeHints.push_back(ActiveHint{pointer, point, true});
    pointer->SetHintable(&hintable);
    hintable.SetHintPointer(pointer);
    pointer->OnClosed.Add(this, &HintSystem::OnHintPointerClose);
    if (_screenPointerController) _screenPointerController->ShowScreenPointer(*point);
    return pointer;
}

// For a bare transform: there is no hintable to link, so the record is marked unlinked and
// ClearAllHintPointers leaves a live pointer of this kind in place.
HintPointer* HintSystem::AddHintPointer(engine::Transform& target) {
    HintPointer* pointer = CreatePointer(target);
    if (!pointer) return nullptr;
    _activeHints.push_back(ActiveHint{pointer, &target, false});
    pointer->OnClosed.Add(this, &HintSystem::OnHintPointerClose);
    if (_screenPointerController) _screenPointerController->ShowScreenPointer(target);
    return pointer;
}

void HintSystem::OnHintPointerClose(HintPointer* pointer) {
    // The screen-edge pointer goes by the transform recorded when the pointer was made: a pointer
    // over a bare transform has no target to ask, and a target may already be gone.
    auto it = std::find_if(_activeHints.begin(), _activeHints.end(),
                           [pointer](const ActiveHint& h) { return h.pointer.Raw() == pointer; });
    if (it != _activeHints.end()) {
        // Copied out first, because the erase destroys the record that holds it.
        engine::Ref<engine::Transform> target = it->target;
        _activeHints.erase(it);
        RemoveScreenPointer(target);
    }
    // Raised even when the pointer had no record, so listeners hear of every close that reaches
    // this handler.
    _onHintPointerClosed.Invoke();
}

void HintSystem::Untrack(const HintPointer* pointer) {
    std::erase_if(_activeHints, [pointer](const ActiveHint& h) { return h.pointer.Raw() == pointer; });
}

void HintSystem::RemoveScreenPointer(const engine::Ref<engine::Transform>& target) {
    if (_screenPointerController && target) _screenPointerController->RemoveScreenPointer(*target);
}

// Destroys the pointer directly instead of closing it, and does not itself raise the closed event.
// The record goes first, so the list does not keep a pointer that is about to be destroyed.
void HintSystem::RemoveHintPointer(HintPointer* hintPointer, engine::Transform* target) {
    engine::Ref<HintPointer> pointer(hintPointer);
    Untrack(hintPointer);
    if (pointer) scene().Destroy(pointer->gameObject());
    if (target) RemoveScreenPointer(engine::Ref<engine::Transform>(target));
}

void HintSystem::ClearAllHintPointers() {
    // Works on a copy, since removing or closing a pointer can erase from _activeHints during the
    // loop.
    const std::vector<ActiveHint> hints = _activeHints;
    for (const ActiveHint& hint : hints) {
        HintPointer* pointer = hint.pointer.Get();
        if (!pointer) {
            // Destroyed without closing (its follower lost the target): forget it and its edge pointer.
            Untrack(hint.pointer.Raw());
            RemoveScreenPointer(hint.target);
            continue;
        }
        if (IHintable* hintable = pointer->Hintable()) {
            // The removal is left to the target, which holds its own link to the pointer.
            hintable->RemoveHintPointer();
        } else if (hint.linked) {
            // Linked to a target that is gone: nobody is left to close it, so it closes itself.
            pointer->Close();
        }
    }
}

// Pointers destroyed without closing may still have a record; they are skipped here but not
// removed.
std::vector<HintPointer*> HintSystem::GetActiveHintPointers() const {
    std::vector<HintPointer*> pointers;
    for (const ActiveHint& hint : _activeHints) {
        if (HintPointer* p = hint.pointer.Get()) pointers.push_back(p);
    }
    return pointers;
}

ScreenPointer* HintSystem::GetScreenPointer(engine::Transform& target) const {
    return _screenPointerController ? _screenPointerController->GetPointer(target) : nullptr;
}

// ---- the dim

int HintSystem::DimSortingOrder() const {
    if (!_hintDim) return 0;
    const engine::Canvas* canvas = _hintDim->GetComponent<engine::Canvas>();
    if (!canvas) canvas = engine::FindCanvasAbove(_hintDim->gameObject());
    return canvas ? canvas->sortingOrder() : 0;
}

// Callers must have checked _hintDim. Alpha starts at 0 each time, so calling this with the dim
// already up would make it blink.
void HintSystem::FadeDimIn() {
    engine::CanvasGroup& dim = *_hintDim;
    dim.gameObject().SetActive(true);
    // Stops a fade-out still in progress, which would otherwise write alpha against this fade.
    engine::Tween::Kill(dim);
    dim.SetAlpha(0.f);
    engine::Ref<engine::CanvasGroup> ref(&dim);
    engine::Tween::To<float>(
        engine::Ref<engine::Object>(&dim), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        1.f, kDimFadeSeconds);
}

// The object stays active until the fade completes, since switching it off at once would hide the
// fade.
void HintSystem::FadeDimOut() {
    engine::CanvasGroup& dim = *_hintDim;
    engine::Tween::Kill(dim);
    dim.SetAlpha(1.f);
    engine::Ref<engine::CanvasGroup> ref(&dim);
    engine::Tween::To<float>(
        engine::Ref<engine::Object>(&dim), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        0.f, kDimFadeSeconds)
        .OnComplete(this, [ref] {
            if (ref) ref->gameObject().SetActive(false);
        });
}

// Can be called again for an object already raised: the original sorting is saved only the first
// time, or when the recorded canvas has gone. With the dim at 10 and a canvas at 3, the canvas
// goes to 11; a second raise keeps the saved 3, so lowering still returns it to 3.
void HintSystem::RaiseAboveDim(engine::GameObject& obj) {
    auto [it, first] = _raised.try_emplace(obj.GetInstanceID());
    RaisedElement& raised = it->second;
    engine::Canvas* canvas = obj.GetComponent<engine::Canvas>();
    if (first || !raised.canvas) {
        // Decided before the canvas is added, as afterwards an added one could not be told from
        // the element's own.
        raised.addedCanvas = canvas == nullptr;
        if (!canvas) canvas = obj.AddComponent<engine::Canvas>();
        raised.overrideSorting = canvas->overrideSorting();
        raised.sortingOrder = canvas->sortingOrder();
        raised.canvas = canvas;
    }
    canvas = raised.canvas.Get();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(DimSortingOrder() + 1);
    // Checked apart from the canvas, because either component may have been destroyed while the
    // other is still there.
    if (first || !raised.raycaster) {
        engine::GraphicRaycaster* raycaster = obj.GetComponent<engine::GraphicRaycaster>();
        raised.addedRaycaster = raycaster == nullptr;
        if (!raycaster) raycaster = obj.AddComponent<engine::GraphicRaycaster>();
        raised.raycaster = raycaster;
    }
}

void HintSystem::LowerFromDim(engine::GameObject& obj) {
    // Only what the raise added goes; a canvas or raycaster the element had of its own stays, with
    // its sorting as it was.
    auto it = _raised.find(obj.GetInstanceID());
    if (it == _raised.end()) return;
    // Copied before the erase, which ends the life of the record. With the record gone, the next
    // raise saves the element's sorting afresh.
    RaisedElement raised = it->second;
    _raised.erase(it);
    if (engine::GraphicRaycaster* raycaster = raised.raycaster.Get(); raycaster && raised.addedRaycaster) {
        // Removed immediately, so a raise that follows in the same frame does not pick up the old
        // component as the element's own.
        scene().DestroyNow(*raycaster);
    }
    if (engine::Canvas* canvas = raised.canvas.Get()) {
        if (raised.addedCanvas) {
            scene().DestroyNow(*canvas);
        } else {
            canvas->SetOverrideSorting(raised.overrideSorting);
            canvas->SetSortingOrder(raised.sortingOrder);
        }
    }
}

// Raises one button until it is clicked: the listener added here calls this method again with
// false. Objects without a button are ignored.
void HintSystem::ActivateHintDimButton(engine::GameObject* btnObj, bool activate) {
    if (!btnObj || !_hintDim) return;
    auto* button = btnObj->GetComponent<engine::Button>();
    if (!button) return;
    if (activate) {
        // The same button is already up, so the dim must not start again from alpha 0.
        if (_hintDim->gameObject().activeSelf() && activatedDimObj.Get() == btnObj) return;
        FadeDimIn();
        RaiseAboveDim(*btnObj);
        // One listener of ours per button, however often it is raised. The dim owns it, so that
        // lowering the button drops only this listener and not the hints' other steps on it.
        button->onClick.RemoveListeners(_hintDim.Get());
        // Held as a reference, so a click handled after the object has gone does nothing.
        engine::Ref<engine::GameObject> raised(btnObj);
        button->onClick.AddListener(_hintDim.Get(), [this, raised] {
            if (raised) ActivateHintDimButton(raised.Get(), false);
        });
        activatedDimObj = btnObj;
        return;
    }
    // Unlike ActivateHintDim, this way out has no fade: the dim is off as soon as the button is
    // clicked.
    engine::Tween::Kill(*_hintDim);
    _hintDim->gameObject().SetActive(false);
    LowerFromDim(*btnObj);
    button->onClick.RemoveListeners(_hintDim.Get());
    activatedDimObj = nullptr;
}

// Pass includeDim as false to raise or lower a further element while the dim itself stays as it
// is. Nothing listens for clicks here, so the caller has to lower the object.
void HintSystem::ActivateHintDim(engine::GameObject* obj, bool activate, bool includeDim) {
    if (!obj || !_hintDim) return;
    if (activate) {
        RaiseAboveDim(*obj);
        if (includeDim) FadeDimIn();
        return;
    }
    LowerFromDim(*obj);
    if (includeDim) FadeDimOut();
}

void HintSystem::Reflect(engine::Fields& f) {
    f("_screenPointerController", _screenPointerController);
    f("_hintDim", _hintDim);
}

} // namespace game
