#pragma once
#include <string>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// Shows the localised text of `stringID`, markup and all, on the rich-text label of its object;
// it refreshes like LocalizeText, after every plain label when the language changes.
class LocalizeRichText : public engine::Component {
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

} // namespace game
