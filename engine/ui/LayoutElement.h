#pragma once
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

// What an element tells the layout about its size. Values below 0 mean "no opinion"; among the
// elements of one object that have an opinion, the highest priority wins, then the largest value.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called bottom-up before the values of that axis are read (layout groups sum their children).
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.f; }
    virtual float preferredWidth() const { return -1.f; }
    virtual float flexibleWidth() const { return -1.f; }
    virtual float minHeight() const { return -1.f; }
    virtual float preferredHeight() const { return -1.f; }
    virtual float flexibleHeight() const { return -1.f; }
    virtual int layoutPriority() const { return 0; }
};

// Overrides the sizes a layout group reads for this object, or takes it out of the layout.
class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidthValue = -1.f;
    float minHeightValue = -1.f;
    float preferredWidthValue = -1.f;
    float preferredHeightValue = -1.f;
    float flexibleWidthValue = -1.f;
    float flexibleHeightValue = -1.f;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
    void Reflect(Fields& f) override;
};

namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis);
// At least the minimum size.
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
// True when a LayoutElement on the object takes it out of layout groups.
bool IgnoresLayout(const RectTransform& rect);
} // namespace LayoutUtility

} // namespace engine
