/*
 * Turns the graphics level into which children of a container are active. SetLevel only stores the
 * level and bumps a counter; OnUpdate compares that counter and the child list with what Apply
 * last recorded, and walks the children only on a difference.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

QualitySettings& QualitySettings::Current() { return Engine::Current().GetSystem<QualitySettings>(); }

void QualitySettings::SetLevel(int level) {
    const int clamped = std::clamp(level, 0, kLevels - 1);
    if (clamped == _level) return;
    _level = clamped;
    ++_changes;
}

// With share 0.5, child 0 stays hidden (floor 0.5 equals floor 0) and child 1 shows (1 is above
// 0), so the odd children are drawn.
bool DetailByQuality::Shown(size_t index, float share) {
    const float s = std::clamp(share, 0.f, 1.f);
    // Child i is drawn when the running count of shown children steps up at it.
    return std::floor(static_cast<float>(index + 1) * s) > std::floor(static_cast<float>(index) * s);
}

void DetailByQuality::Apply() {
    const QualitySettings& quality = QualitySettings::Current();
    const int level = quality.level();
    // A level past the end of the list takes its last share; an empty list shows everything.
    const float share = shares.empty() ? 1.f : shares[static_cast<size_t>(std::min<int>(level, static_cast<int>(shares.size()) - 1))];
    Transform& root = transform();
    const size_t count = root.childCount();
    for (size_t i = 0; i < count; ++i) root.GetChild(i)->gameObject().SetActive(Shown(i, share));
    _appliedChanges = quality.changes();
    _appliedChildren = count;
    // Catches a last child swapped for another while the count stays the same.
    _appliedLastChild = count ? root.GetChild(count - 1)->gameObject().GetInstanceID() : 0;
}

void DetailByQuality::OnUpdate() {
    const Transform& root = transform();
    const size_t count = root.childCount();
    const uint64_t last = count ? root.GetChild(count - 1)->gameObject().GetInstanceID() : 0;
    if (QualitySettings::Current().changes() != _appliedChanges || count != _appliedChildren || last != _appliedLastChild) Apply();
}

void DetailByQuality::Reflect(Fields& f) { f("shares", shares); }

} // namespace engine
