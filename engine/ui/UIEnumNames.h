/*
 * Pairs the UI's enum values with the strings that stand for them in templates, one EnumNames
 * specialization per enum type. The tables are constexpr static members and therefore inline, so
 * several source files can include this header without duplicate definitions. A specialization has
 * to be declared before EnumNames is first used for its enum, which is why the header belongs in
 * the source file that reflects such a field. Nothing here runs by itself; the tables are only
 * data.
 */
#pragma once
// The names templates use for the UI's enums (include where a reflected field has one).
#include "engine/reflect/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// The choice matters to BuildUIDrawList, which projects WorldSpace canvases and takes the corners
// of others as screen pixels.
template <> struct EnumNames<RenderMode> {
    static constexpr EnumEntry<RenderMode> entries[] = {{RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                                        {RenderMode::WorldSpace, "WorldSpace"}};
};
// The string holds the bare enumerator name, without the CanvasScaler or ScaleMode prefix. The
// array length is deduced, so a new pair needs no count changed.
template <> struct EnumNames<CanvasScaler::ScaleMode> {
    static constexpr EnumEntry<CanvasScaler::ScaleMode> entries[] = {
        {CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};
// Kept apart from ScaleMode although both belong to CanvasScaler, because the tables are chosen by
// enum type and not by class.
template <> struct EnumNames<CanvasScaler::ScreenMatchMode> {
    static constexpr EnumEntry<CanvasScaler::ScreenMatchMode> entries[] = {
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
        {CanvasScaler::ScreenMatchMode::Expand, "Expand"},
        {CanvasScaler::ScreenMatchMode::Shrink, "Shrink"}};
};
template <> struct EnumNames<UIMaterial> {
    static constexpr EnumEntry<UIMaterial> entries[] = {{UIMaterial::Default, "Default"}, {UIMaterial::Greyed, "Greyed"}};
};
// "Filled" belongs to this table, while the ways of filling, such as "Radial90", are values of the
// separate FillMethod enum below.
template <> struct EnumNames<Image::Type> {
    static constexpr EnumEntry<Image::Type> entries[] = {{Image::Type::Simple, "Simple"},
                                                         {Image::Type::Sliced, "Sliced"},
                                                         {Image::Type::Tiled, "Tiled"},
                                                         {Image::Type::Filled, "Filled"}};
};
// Each pair carries its own value, so the match between value and string does not rest on position
// in the array.
template <> struct EnumNames<Image::FillMethod> {
    static constexpr EnumEntry<Image::FillMethod> entries[] = {{Image::FillMethod::Horizontal, "Horizontal"},
                                                               {Image::FillMethod::Vertical, "Vertical"},
                                                               {Image::FillMethod::Radial90, "Radial90"},
                                                               {Image::FillMethod::Radial180, "Radial180"},
                                                               {Image::FillMethod::Radial360, "Radial360"}};
};
// Covers all nine anchors of TextLayout.h, vertical part first: "MiddleRight" is middle in height
// and right in width. The compiler does not report a missing pair, so a new anchor must be added
// here by hand.
template <> struct EnumNames<TextAnchor> {
    static constexpr EnumEntry<TextAnchor> entries[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
};
// "Overflow" is also a VerticalWrapMode name; the two do not clash because the field's type picks
// the table.
template <> struct EnumNames<HorizontalWrapMode> {
    static constexpr EnumEntry<HorizontalWrapMode> entries[] = {{HorizontalWrapMode::Wrap, "Wrap"},
                                                                {HorizontalWrapMode::Overflow, "Overflow"}};
};
// TextLayoutSettings starts from Truncate, the mode in which lines below the rect are dropped.
template <> struct EnumNames<VerticalWrapMode> {
    static constexpr EnumEntry<VerticalWrapMode> entries[] = {{VerticalWrapMode::Truncate, "Truncate"},
                                                              {VerticalWrapMode::Overflow, "Overflow"}};
};
// Bold and italic together are one value with one name, not a list of two.
template <> struct EnumNames<FontStyle> {
    static constexpr EnumEntry<FontStyle> entries[] = {{FontStyle::Normal, "Normal"},
                                                       {FontStyle::Bold, "Bold"},
                                                       {FontStyle::Italic, "Italic"},
                                                       {FontStyle::BoldAndItalic, "BoldAndItalic"}};
};
// Classes derived from Selectable, such as Toggle, share this table because they inherit the same
// nested enum.
template <> struct EnumNames<Selectable::Transition> {
    static constexpr EnumEntry<Selectable::Transition> entries[] = {{Selectable::Transition::None, "None"},
                                                                    {Selectable::Transition::ColorTint, "ColorTint"}};
};
// Strings swapped between two pairs would still compile and would exchange those directions in
// templates.
template <> struct EnumNames<Slider::Direction> {
    static constexpr EnumEntry<Slider::Direction> entries[] = {{Slider::Direction::LeftToRight, "LeftToRight"},
                                                               {Slider::Direction::RightToLeft, "RightToLeft"},
                                                               {Slider::Direction::BottomToTop, "BottomToTop"},
                                                               {Slider::Direction::TopToBottom, "TopToBottom"}};
};
// A nested enum can only be named once its class is defined, so ScrollRect.h is included and a
// forward declaration would not do.
template <> struct EnumNames<ScrollRect::MovementType> {
    static constexpr EnumEntry<ScrollRect::MovementType> entries[] = {
        {ScrollRect::MovementType::Unrestricted, "Unrestricted"},
        {ScrollRect::MovementType::Elastic, "Elastic"},
        {ScrollRect::MovementType::Clamped, "Clamped"}};
};
// Renaming an enumerator leaves its string alone, so templates keep their spelling; changing a
// string changes what templates have to write.
template <> struct EnumNames<InputField::ContentType> {
    static constexpr EnumEntry<InputField::ContentType> entries[] = {
        {InputField::ContentType::Standard, "Standard"},
        {InputField::ContentType::IntegerNumber, "IntegerNumber"},
        {InputField::ContentType::DecimalNumber, "DecimalNumber"},
        {InputField::ContentType::Alphanumeric, "Alphanumeric"},
        {InputField::ContentType::Name, "Name"},
        {InputField::ContentType::EmailAddress, "EmailAddress"},
        {InputField::ContentType::Password, "Password"},
        {InputField::ContentType::Pin, "Pin"}};
};
template <> struct EnumNames<ContentSizeFitter::FitMode> {
    static constexpr EnumEntry<ContentSizeFitter::FitMode> entries[] = {
        {ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
        {ContentSizeFitter::FitMode::MinSize, "MinSize"},
        {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"}};
};
// Four of these spellings also occur in TextAnchor, but centre and middle names such as
// "UpperCenter" have no pair here.
template <> struct EnumNames<GridLayoutGroup::Corner> {
    static constexpr EnumEntry<GridLayoutGroup::Corner> entries[] = {
        {GridLayoutGroup::Corner::UpperLeft, "UpperLeft"},
        {GridLayoutGroup::Corner::UpperRight, "UpperRight"},
        {GridLayoutGroup::Corner::LowerLeft, "LowerLeft"},
        {GridLayoutGroup::Corner::LowerRight, "LowerRight"}};
};
template <> struct EnumNames<GridLayoutGroup::StartAxis> {
    static constexpr EnumEntry<GridLayoutGroup::StartAxis> entries[] = {
        {GridLayoutGroup::StartAxis::Horizontal, "Horizontal"}, {GridLayoutGroup::StartAxis::Vertical, "Vertical"}};
};
// The fixed modes are told apart by name alone: "FixedColumnCount" for columns, "FixedRowCount"
// for rows.
template <> struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr EnumEntry<GridLayoutGroup::Constraint> entries[] = {
        {GridLayoutGroup::Constraint::Flexible, "Flexible"},
        {GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
        {GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"}};
};

} // namespace engine
