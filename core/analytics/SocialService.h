#pragma once
#include <functional>

namespace game {

// The social service as the desktop build has it: no network to log in to, so it is ready as
// soon as it is started and its user is never logged in. Its app events go to the analytics
// sinks (SocialServiceEvent).
class SocialService {
public:
    static bool IsInitialized();
    static bool IsLoggedIn();
    // Runs `onInit` once the service is ready (at once here); `onHide` would hear the game being
    // covered by the service's own screens, which the desktop has none of.
    static void Init(const std::function<void()>& onInit, const std::function<void(bool)>& onHide);
    static void ActivateApp();
};

} // namespace game
