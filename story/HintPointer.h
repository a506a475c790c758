#pragma once
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "story/hints/IHintable.h"

namespace game {

// The arrow the hint system puts over a target. It reports its own closing.
class HintPointer : public engine::Component {
public:
    // raised by Close with the pointer itself, before its object goes
    engine::Event<HintPointer*> OnClosed;

    // the linked target (none for a pointer over a bare transform)
    IHintable* Hintable() const { return _hintable.Get(); }
    void SetHintable(IHintable* hintable) { _hintable = engine::Ref<IHintable>(hintable); }

    // Raises OnClosed, then destroys the pointer's object.
    void Close();

private:
    engine::Ref<IHintable> _hintable;
};

} // namespace game
