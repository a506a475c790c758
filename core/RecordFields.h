#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Save records list their fields once, in file order, through a static VisitFields(self, visitor)
// that calls visitor("Key", self.Field) for each field. The JSON writers and readers (and anything
// else that walks records) are visitors, so the field order lives in one place.
struct AnyFieldVisitor {
    template <class F> void operator()(const char* /*key*/, F& /*field*/) {}
};

template <class T>
concept SaveRecord = requires(T& record, AnyFieldVisitor& visitor) { T::VisitFields(record, visitor); };

// Records of several classes carry their class name in "Class". A record whose class this build
// does not know keeps the object it was read from and is written back exactly so.
template <class T>
concept ClassedSaveRecord = SaveRecord<T> && requires(const T& record, std::string_view name) {
    { record.Class } -> std::convertible_to<const std::string&>;
    { record.UnknownClassJson } -> std::convertible_to<const std::string&>;
    { T::IsKnownClass(name) } -> std::same_as<bool>;
};

// A text-to-text map of the network form (an object in JSON), in insertion order.
using StringMap = std::vector<std::pair<std::string, std::string>>;

} // namespace game
