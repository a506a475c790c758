/*
 * Compares the screen's shape with one flag at start and deactivates its object when the two
 * agree.
 */
#include "core/screen/AspectRatioDeactivator.h"

#include "core/SystemInfoHelper.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void AspectRatioDeactivator::OnStart() {
    const bool fourByThree = SystemInfoHelper::IsIPadAspectRatio(engine::Screen::width(), engine::Screen::height());
    // With the flag false, a 4:3 screen compares true with false and the object stays.
    if (fourByThree == disableIfIPad) gameObject().SetActive(false);
}

void AspectRatioDeactivator::Reflect(engine::Fields& f) { f("disableIfIPad", disableIfIPad); }

} // namespace game
