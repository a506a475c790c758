#pragma once
#include <string_view>

#include "location/CustomObjectVan.h"

namespace game {

// The states of the farm.
enum class FarmState { WithPeasants = 0, NoPeasants = 1 };

// The farm: its state follows the story flag "custom_object_farm_state"; once the peasants are
// gone its bubble plays a dialogue instead of starting work.
class CustomObjectFarm : public CustomObjectVan {
public:
    static constexpr std::string_view FARM_STATE_PARAMETER = "custom_object_farm_state";
    // The dialogue sheet holds these ids byte for byte; the second one spells its "u" with the
    // Cyrillic letter, as the sheet and older saves have it.
    static constexpr std::string_view DIALOGUE_AFTER_PEASANTS_LEFT = "dialogue-ep8-4";
    static constexpr std::string_view DIALOGUE_PEASANTS_LEAVING = "dialogu\xD1\x83-ep8-3";

    bool CollidersIsActive() const override { return true; }
    // Beyond its first state the farm only talks.
    bool PreActionFunc() override;
    void OnOrderCompleted(int newState) override;

    // engine
    void OnActivate() override;

private:
    void OnDialogueFinished();
    void OnLeavingChoice(int choice);
};

} // namespace game
