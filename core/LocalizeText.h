#pragma once
#include <functional>
#include <string>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

// Shows the localised text of `stringID` on the text label of its object; it refreshes when it
// starts, whenever it becomes active, when its id is set and when the language changes.
class LocalizeText : public engine::Component {
public:
    // the text id
    const std::string& Id() const { return stringID; }
    void SetId(std::string id);
    void Refresh();

    // engine
    void OnActivate() override { Refresh(); }
    void OnStart() override { Refresh(); }
    void Reflect(engine::Fields& f) override { f("stringID", stringID); }

    std::string stringID;
};

// The same on a label that shows markup. The engine's one label class reads markup unless told
// not to, so only the name differs, and the order: on a language change these refresh after every
// plain one, so on an object with both, the rich text is the one that stays.
class LocalizeRichText : public LocalizeText {};

// A label whose text the code puts together from texts of the table, numbers and names ("Level 3",
// "< No clan >"): it keeps how to make the text and makes it again when the language changes or
// the label becomes active, so a screen left open changes language with its plain labels. A copy
// of the object has no way to make its text and keeps the one it was copied with.
class LocalizeComposedText : public engine::Component {
public:
    using Compose = std::function<std::string()>;

    // Puts `compose`'s text on `label` now and after every language change, replacing what the
    // label was told before.
    static void Show(engine::Text& label, Compose compose);

    void SetCompose(Compose compose);
    void Refresh();

    // engine
    void OnActivate() override { Refresh(); }
    void OnStart() override { Refresh(); }
    void Reflect(engine::Fields&) override {}

private:
    Compose _compose;
};

} // namespace game
