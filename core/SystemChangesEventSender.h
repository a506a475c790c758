#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// Watches the screen size and announces it on the message bus (message 1 with the size in
// pixels): once when it starts, then at most once a second when it changed.
class SystemChangesEventSender : public engine::Component {
public:
    static constexpr double kScanPeriod = 1.0;

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    void ChangeResolutionScanner();

    bool eventChangeScreenResolution = true;
    engine::Vector2Int prevWH;  // the size last announced; (0, 0) before the first
};

} // namespace game
