/*
 * Pairs four primitive shapes with their text names in a table built at compile time; a shape
 * added to the enum needs its own row here to gain a name.
 */
#pragma once
// The names templates use for the renderers' enums.
#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

template <> struct EnumNames<PrimitiveType> {
    static constexpr EnumEntry<PrimitiveType> entries[] = {{PrimitiveType::Box, "Box"},
                                                           {PrimitiveType::Cylinder, "Cylinder"},
                                                           {PrimitiveType::Sphere, "Sphere"},
                                                           {PrimitiveType::Quad, "Quad"}};
};

} // namespace engine
