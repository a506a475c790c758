#pragma once
#include <string>
#include <string_view>

#include "core/SceneSingleton.h"

namespace game {

// Starts the social service where a scene holds it, and tells it the app is active.
class SocialServiceWrapper : public SceneSingleton<SocialServiceWrapper> {
public:
    static constexpr std::string_view kFullTypeName = "game::SocialServiceWrapper";

    // An app event without value, with the one parameter {prmName: evSuccessValue}, or none
    // when prmName is "".
    static void SendEvent(std::string_view evName, std::string_view prmName, int evSuccessValue);

    // engine: its own creation step, in place of the singleton's registration
    void OnCreate() override;

private:
    void InitCallback();
};

} // namespace game
