#pragma once
#include "engine/assets/AssetRef.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguageNames.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// A picture for one language: with `lang` current, its object shows `sprite` (on its sprite
// renderer, or on its UI image at the sprite's native size); otherwise it hides the object, or
// disables itself, or shows `spriteIfElse`, as set. It acts once when it starts, and again only
// through Refresh (a language change alone does not reach it).
class LocalizeSprite : public engine::Component {
public:
    // acting
    void Action();
    void Refresh();
    // Acts (if it has not yet) and tells whether its object is now inactive.
    bool Disabled();

    // engine
    void OnStart() override { Action(); }
    void Reflect(engine::Fields& f) override {
        f("lang", lang);
        f("sprite", sprite);
        f("spriteIfElse", spriteIfElse);
        f("disableIfElse", disableIfElse);
        f("disableComponentIfElse", disableComponentIfElse);
        f.Method("Refresh", &LocalizeSprite::Refresh);
    }

    engine::SystemLanguage lang = engine::SystemLanguage::English;
    engine::SpriteRef sprite;
    engine::SpriteRef spriteIfElse;
    bool disableIfElse = false;
    bool disableComponentIfElse = false;
    bool actionNow = false;  // it has acted since the last Refresh

private:
    void ShowSprite(const engine::SpriteRef& shown);
};

} // namespace game
