#include "story/HintPointer.h"

#include "core/camera/CameraController2.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Observable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "story/IHintable.h"

namespace game {

void HintPointer::Reflect(engine::Fields& f) { f("pointerArrow", pointerArrow).Required(); }

IHintable* HintPointer::Hintable() const { return _hintable.Get(); }

void HintPointer::SetHintable(IHintable* hintable) { _hintable = engine::Ref<IHintable>(hintable); }

void HintPointer::OnActivate() {
    // A template that hides its arrow wants a still pointer.
    if (!pointerArrow || !pointerArrow->gameObject().activeSelf()) return;
    dispUpdate.Dispose();
    cameraController = scene().FindFirst<CameraController2>();
    dispUpdate = engine::Observable::EveryUpdate().Subscribe([this](int64_t) { UpdatePointer(); });
}

void HintPointer::UpdatePointer() {
    if (!pointerArrow || !cameraController) return;
    const engine::Vector2 pivot = pointerArrow->pivot();
    pointerArrow->SetPivot({pivot.x, cameraController->CurrentZoomNormalized() * 0.3f});
}

void HintPointer::Close() {
    OnClosed.Invoke(this);
    scene().Destroy(gameObject());
}

void HintPointer::OnDestroyed() { dispUpdate.Dispose(); }

} // namespace game
