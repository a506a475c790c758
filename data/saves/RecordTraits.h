/*
 * Compile-time checks that tell std::vector and std::optional from other types, so templates can
 * branch with `if constexpr`.
 */
#pragma once
#include <optional>
#include <type_traits>
#include <vector>

namespace game::recordtraits {

template <class T> struct IsVector : std::false_type {};
// The allocator parameter lets vectors with custom allocators match too.
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> inline constexpr bool kIsVector = IsVector<T>::value;

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> inline constexpr bool kIsOptional = IsOptional<T>::value;

} // namespace game::recordtraits
