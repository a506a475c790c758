#pragma once
#include <string>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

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

} // namespace game
