#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace game {

// A button that opens a configured web page (the privacy policy) in the player's browser,
// optionally only after an adult has answered the parental gate.
class OpenURLController : public engine::Component {
public:
    // Bound to the button.
    void OnPressedPrivacyPolicy();
    // androidUrl when the address depends on the platform, otherwise url.
    std::string GetUrl() const;
    void OpenURL();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    std::string url;
    bool plarformDependency = false;
    std::string iosUrl;
    std::string androidUrl;
    bool useParentalGate = false;
};

} // namespace game
