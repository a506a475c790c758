#pragma once
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguageNames.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// Puts the font of the current language on the plain text label of its object, when it starts
// and whenever it becomes active (a language change alone does not reach it).
class LocalizeFont : public engine::Component {
public:
    struct FontData {
        engine::SystemLanguage lang = engine::SystemLanguage::English;
        std::string font;  // a font name the text renderer knows
        void Reflect(engine::Fields& f) {
            f("lang", lang);
            f("font", font);
        }
    };

    void Refresh();

    // engine
    void OnActivate() override { Refresh(); }
    void OnStart() override { Refresh(); }
    void Reflect(engine::Fields& f) override {
        f("fonts", fonts);
        f("fontForOther", fontForOther);
    }

    std::vector<FontData> fonts;
    std::string fontForOther;
};

} // namespace game
