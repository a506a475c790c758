/*
 * Measures and places the children of layout groups, one axis at a time. The horizontal measuring
 * step collects the children, and the later steps on both axes work from that list, so it has to
 * come first. CalcAlongAxis sums the children's sizes into per-axis totals, which a parent group
 * can read through ILayoutElement. SetChildrenAlongAxis then divides the group's actual size using
 * the same totals, so an axis must be measured before it is placed.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

// --- LayoutGroup ------------------------------------------------------------------------------

RectTransform& LayoutGroup::rectTransform() const { return static_cast<RectTransform&>(transform()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list holds plain pointers and is rebuilt only here, so it is good only as long as those
    // children exist.
    _rectChildren.clear();
    GameObject& go = gameObject();
    for (size_t i = 0; i < go.childCount(); ++i) {
        GameObject* child = go.GetChild(i);
        if (!child->activeInHierarchy() || child->IsDestroyPending()) continue;
        auto* rt = dynamic_cast<RectTransform*>(&child->transform());
        if (!rt || LayoutUtility::IgnoresLayout(*rt)) continue;
        _rectChildren.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    // Reads the enum as a grid of three columns numbered row by row: value 5 gives 1 across
    // (right) and 0.5 down (middle).
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float requiredSpace = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = axis == 0 ? rectTransform().rect().width : rectTransform().rect().height;
    float surplus = available - requiredSpace;
    // With width 200, padding 10 on each side and content 100, the surplus is 80, so centred
    // content starts at 10 + 40 = 50. Content that is too large makes the surplus negative and,
    // unless aligned to the start, sticks out before the padding.
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    Vector2 aMin = child.anchorMin(), aMax = child.anchorMax();
    // Horizontal positions count from the left edge, vertical ones down from the top.
    aMin[axis] = aMax[axis] = axis == 0 ? 0.f : 1.f;
    if (!(aMin == child.anchorMin()) || !(aMax == child.anchorMax())) child.SetAnchors(aMin, aMax);
    Vector2 p = child.anchoredPosition();
    float size = child.sizeDelta()[axis];
    // `pos` is the near edge while anchoredPosition places the pivot: pos 10, size 40 and pivot
    // 0.5 give x = 30. Vertically the result is -30, as y grows upwards from the top anchor.
    p[axis] = axis == 0 ? pos + size * child.pivot()[axis] : -pos - size * (1.f - child.pivot()[axis]);
    child.SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    Vector2 aMin = child.anchorMin(), aMax = child.anchorMax();
    aMin[axis] = aMax[axis] = axis == 0 ? 0.f : 1.f;
    if (!(aMin == child.anchorMin()) || !(aMax == child.anchorMax())) child.SetAnchors(aMin, aMax);
    Vector2 sd = child.sizeDelta();
    // With both anchors on the same edge, sizeDelta is the actual size, which is why the anchors
    // are moved first.
    sd[axis] = size;
    child.SetSizeDelta(sd);
    Vector2 p = child.anchoredPosition();
    p[axis] = axis == 0 ? pos + size * child.pivot()[axis] : -pos - size * (1.f - child.pivot()[axis]);
    child.SetAnchoredPosition(p);
}

// --- HorizontalOrVerticalLayoutGroup ----------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        // An uncontrolled child keeps its own size; equal minimum and preferred sizes mean it
        // never shrinks in the calculation.
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0.f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises the weight to at least 1, so a child with 0 gets a share and one with 3 keeps it. For
    // an uncontrolled child only the cell grows, not the child.
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.f;
    // True when this axis runs across the stacking direction, such as the widths in a vertical
    // group. There the largest child decides; along the stacking direction the sizes add up.
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap per child, one too many: 50 and 30 with spacing 10 and total padding 10
    // come to 110, less 10 is 100. An empty group added none and keeps just its padding.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // Keeps the range from minimum to preferred from being negative, since placing interpolates
    // over it.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    Rect r = rectTransform().rect();
    float size = axis == 0 ? r.width : r.height;
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignmentOnAxis = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    // A copy, so reversing it leaves the collected list in sibling order for the next axis and
    // pass.
    std::vector<RectTransform*> children = rectChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());

    if (alongOtherAxis) {
        float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A flexible child fills the inner size, others stop at their preferred size: inner
            // 180, minimum 50 and preferred 100 give 180 or 100. Both upper bounds include min
            // because std::clamp needs its low bound not above the high one.
            float required = std::clamp(innerSize, min, flexible > 0.f ? std::max(min, size) : std::max(min, preferred));
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its size and is aligned inside its cell: 100 in a cell of 180,
                // centred, moves in by 40.
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = axis == 0 ? padding.left : padding.top;
    float itemFlexibleMultiplier = 0.f;
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0.f) {
        if (GetTotalFlexibleSize(axis) == 0.f) {
            // Without flexible children the whole block moves by the alignment. The total already
            // includes padding and GetStartOffset adds it again, so it is taken off here.
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
        } else {
            // Space per unit of weight: a surplus of 60 over weights 1 and 2 gives 20, so the
            // children grow by 20 and 40.
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
        }
    }
    float minMaxLerp = 0.f;
    // Equal totals would divide by zero; the factor then stays 0 and children start from their
    // minimum.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        // With totals of 100 and 200 and a size of 150 the factor is 0.5, so a child with minimum
        // 40 and preferred 80 gets 60. Below the total minimum it stays 0 and the children
        // overflow.
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    }
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so uncontrolled children keep the
        // spacing that was measured.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call fills the child list that CalcAlongAxis reads; in the other order the totals
    // would come from the previous pass.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
// Reuses the children collected by the horizontal step and does not look at the hierarchy again.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }

// --- the pass ---------------------------------------------------------------------------------

namespace LayoutRebuilder {

void ForceRebuildLayoutImmediate(RectTransform& rect) { UISystem::RunLayoutFor(rect.gameObject()); }

} // namespace LayoutRebuilder

void RectOffset::Reflect(Fields& f) {
    f("left", left);
    f("right", right);
    f("top", top);
    f("bottom", bottom);
}

void LayoutGroup::Reflect(Fields& f) {
    f("padding", padding);
    f("childAlignment", childAlignment);
}

void HorizontalOrVerticalLayoutGroup::Reflect(Fields& f) {
    // The base adds padding and childAlignment; an override that leaves this call out would lose
    // both from the data.
    LayoutGroup::Reflect(f);
    f("spacing", spacing);
    f("childForceExpandWidth", childForceExpandWidth);
    f("childForceExpandHeight", childForceExpandHeight);
    f("childControlWidth", childControlWidth);
    f("childControlHeight", childControlHeight);
    f("reverseArrangement", reverseArrangement);
}

} // namespace engine
