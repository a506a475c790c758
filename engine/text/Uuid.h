#pragma once
#include <string>
#include <string_view>

namespace engine {

class Random;

// A random (version 4) UUID as 36 characters of lower-case text, "xxxxxxxx-xxxx-4xxx-yxxx-
// xxxxxxxxxxxx", drawn from the given generator (a seeded one gives the same id every run).
std::string NewUuidV4(Random& random);
// Whether a text is a UUID in that 8-4-4-4-12 hexadecimal form (either case, any version).
bool IsUuid(std::string_view text);

} // namespace engine
