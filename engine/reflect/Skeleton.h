#pragma once
#include <string>
#include <string_view>

namespace engine {

// A template stub for a registered class, made from its Reflect: every field with its default
// value and a comment giving its type (and "required"), then the methods listeners may call.
// Empty (logged) for an unknown class. `brambleholt --skeleton ClassName` prints it.
std::string SkeletonOf(std::string_view className);

} // namespace engine
