/*
 * Moves a label's number towards the latest value with a tween, keeping the number on screen in
 * _shown and the goal in _target.
 */
#include "ui/meta/AnimatedCounter.h"

#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"

namespace game {

void AnimatedCounter::OnCreate() {
    if (!_text) _text = GetComponent<engine::Text>();
}

void AnimatedCounter::Show(int value) {
    if (!_text) _text = GetComponent<engine::Text>();
    if (!_hasValue || !isActiveAndEnabled()) {
        // Nothing to see counting: the value is simply there.
        _count.Kill();
        _hasValue = true;
        _target = value;
        Write(value);
        return;
    }
    // Asking again for the same goal lets a running count finish undisturbed.
    if (value == _target) return;
    _target = value;
    _count.Kill();
    // An interrupted count goes on from the visible number: cut at 14 on its way to 20, a call
    // with 30 counts from 14.
    const float from = static_cast<float>(_shown);
    _count = engine::Tween::Value(this, from, static_cast<float>(value), kCountSeconds,
                                  [this](float v) { Write(static_cast<int>(std::lround(v))); });
    _count.OnComplete(this, [this] { Write(_target); });

    engine::Transform& tr = transform();
    engine::Tween::Kill(tr);
    // A killed pulse may leave the label enlarged, so the scale is reset before the next.
    tr.SetLocalScale({1.f, 1.f, 1.f});
    engine::Tween::PunchScale(tr, {kPulseGrowth, kPulseGrowth, 0.f}, kPulseSeconds, 1, 0.f);
}

void AnimatedCounter::Write(int value) {
    _shown = value;
    if (engine::Text* text = _text.Get()) text->SetText(engine::Format(_format, value));
}

void AnimatedCounter::Reflect(engine::Fields& f) {
    f("_text", _text);
    f("_format", _format);
}

} // namespace game
