#pragma once
#include <vector>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// Something that sets the sizes or positions of rects during the layout pass.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

struct RectOffset {
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
    void Reflect(Fields& f);
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Places the active children of its object (in sibling order) and reports the size they need.
// The layout pass runs every frame in the layout phase; Canvas::ForceUpdateCanvases or
// LayoutRebuilder::ForceRebuildLayoutImmediate run it at once.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindLayout; }
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // ILayoutElement: the totals the last CalculateLayoutInput* found
    float minWidth() const override { return _totalMin[0]; }
    float preferredWidth() const override { return _totalPreferred[0]; }
    float flexibleWidth() const override { return _totalFlexible[0]; }
    float minHeight() const override { return _totalMin[1]; }
    float preferredHeight() const override { return _totalPreferred[1]; }
    float flexibleHeight() const override { return _totalFlexible[1]; }

    void CalculateLayoutInputHorizontal() override;
    void Reflect(Fields& f) override;

protected:
    RectTransform& rectTransform() const;
    // The active children that take part (not ignoring layout), collected at the start of a pass.
    const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return _totalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return _totalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return _totalFlexible[axis]; }
    float GetAlignmentOnAxis(int axis) const;
    // Where content of this size (padding excluded) starts along an axis, by the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Anchors the child to the top-left along `axis` and places it at `pos` from that edge.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);

private:
    std::vector<RectTransform*> _rectChildren;
    float _totalMin[2] = {0, 0};
    float _totalPreferred[2] = {0, 0};
    float _totalFlexible[2] = {0, 0};
};

// Children one after another along one axis.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

    void Reflect(Fields& f) override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

namespace LayoutRebuilder {
// Runs the layout pass for the layout controllers at and under `rect` now.
void ForceRebuildLayoutImmediate(RectTransform& rect);
} // namespace LayoutRebuilder

} // namespace engine
