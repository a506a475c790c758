/*
 * Works out the size an object asks for by querying its active components that implement
 * ILayoutElement. Each property is settled separately, so the minimum width may come from one
 * component and the preferred width from another. Layout groups read these sizes to measure and
 * place children, and use IgnoresLayout to decide which children take part.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/reflect/Fields.h"

namespace engine {
namespace LayoutUtility {
namespace {

template <class Get>
float GetLayoutProperty(const RectTransform& rect, Get get, float defaultValue) {
    float best = defaultValue;
    int bestPriority = -1000000;
    bool found = false;
    const GameObject& go = rect.gameObject();
    for (size_t i = 0; i < go.componentCount(); ++i) {
        Component* c = go.GetComponentAt(i);
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !c->isActiveAndEnabled()) continue;
        float v = get(*e);
        // Dropped before priorities are compared, so a high-priority element without an opinion
        // hides nothing: -1 at priority 1 and 50 at priority 0 give 50.
        if (v < 0.f) continue;
        int p = e->layoutPriority();
        // Values 30 and 80 at priority 0 give 80, but a 20 at priority 1 beats both. `found` lets
        // the first opinion in whatever its priority.
        if (!found || p > bestPriority || (p == bestPriority && v > best)) {
            best = v;
            bestPriority = p;
            found = true;
        }
    }
    return best;
}

} // namespace

float GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.f);
}

float GetPreferredSize(const RectTransform& rect, int axis) {
    float pref = axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.f)
                           : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.f);
    // A minimum of 100 with a preferred size of 60 gives 100, and without any preferred size the
    // minimum stands in for it.
    return std::max(GetMinSize(rect, axis), pref);
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.f);
}

bool IgnoresLayout(const RectTransform& rect) {
    const GameObject& go = rect.gameObject();
    for (size_t i = 0; i < go.componentCount(); ++i) {
        auto* le = dynamic_cast<LayoutElement*>(go.GetComponentAt(i));
        // One active component with the flag is enough; priority plays no part here.
        if (le && le->isActiveAndEnabled() && le->ignoreLayout) return true;
    }
    return false;
}

} // namespace LayoutUtility
void LayoutElement::Reflect(Fields& f) {
    f("ignoreLayout", ignoreLayout);
    f("minWidth", minWidthValue);
    f("minHeight", minHeightValue);
    f("preferredWidth", preferredWidthValue);
    f("preferredHeight", preferredHeightValue);
    f("flexibleWidth", flexibleWidthValue);
    f("flexibleHeight", flexibleHeightValue);
    f("layoutPriority", priority);
}

} // namespace engine
