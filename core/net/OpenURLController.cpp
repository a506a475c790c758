/*
 * Opens the configured address at once, or only after a right answer when the parental gate is
 * switched on. The gate works through a callback, so in that case the press returns before the
 * link opens.
 */
#include "core/net/OpenURLController.h"

#include "core/net/ParentalGateController.h"
#include "engine/platform/Log.h"
#include "engine/platform/OpenUrl.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"

namespace game {

void OpenURLController::OnPressedPrivacyPolicy() {
    if (!useParentalGate) {
        OpenURL();
        return;
    }
    // The answer may come after this button is gone, so the callback holds a Ref and tests it
    // instead of capturing this.
    engine::Ref<OpenURLController> self(this);
    const bool shown = ParentalGateController::Show([self](bool right) {
        // Wrong answers are ignored here; the gate stays up and calls again for the next one.
        if (right && self) self->OpenURL();
    });
    if (!shown) engine::Log::Warning("No parental gate in the scene: the link of '" + gameObject().GetName() + "' stays closed");
}

std::string OpenURLController::GetUrl() const { return plarformDependency ? androidUrl : url; }

// The engine refuses anything but an http or https address and starts the browser without a shell.
void OpenURLController::OpenURL() { engine::OpenURL(GetUrl()); }

void OpenURLController::Reflect(engine::Fields& f) {
    f("url", url);
    f("plarformDependency", plarformDependency);
    f("iosUrl", iosUrl);
    f("androidUrl", androidUrl);
    f("useParentalGate", useParentalGate);
    f.Method("OnPressedPrivacyPolicy", &OpenURLController::OnPressedPrivacyPolicy);
}

} // namespace game
