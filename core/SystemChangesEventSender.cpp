/*
 * Polls the screen size on a repeating call and publishes a message when it differs from the last
 * one announced.
 */
#include "core/SystemChangesEventSender.h"

#include "core/MessageBase.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/MessageBroker.h"

namespace game {

void SystemChangesEventSender::OnStart() {
    if (!eventChangeScreenResolution) return;
    // The repeating call first fires a full period later, so this direct scan announces the
    // starting size at once.
    ChangeResolutionScanner();
    CallRepeating("ChangeResolutionScanner", kScanPeriod, kScanPeriod, [this] { ChangeResolutionScanner(); });
}

void SystemChangesEventSender::ChangeResolutionScanner() {
    // A disabled component leaves prevWH alone, so a size changed meanwhile is announced by the
    // first scan after it is enabled again.
    if (!enabled()) return;
    const engine::Vector2Int size{engine::Screen::width(), engine::Screen::height()};
    // A minimised window may report no size at all: listeners would divide by it.
    if (size.x <= 0 || size.y <= 0) return;
    if (size == prevWH) return;
    prevWH = size;
    engine::MessageBroker::Default().Publish(
        MessageBase::Create(this, SystemMessagesConstants::MSG_SCREEN_CHANGE_RESOLUTION, size));
}

void SystemChangesEventSender::Reflect(engine::Fields& f) {
    f("eventChangeScreenResolution", eventChangeScreenResolution);
}

} // namespace game
