#pragma once
#include <string_view>

#include "engine/reflect/Fields.h"

namespace engine {

class GameObject;

// Call-by-name across the components of one object: `method` runs on every component of `target`
// whose class declares it in its method table (Fields::Method), in component order, with no
// argument or one. Disabled components receive it; an object inactive in the hierarchy receives
// nothing. Returns how many components were called.

// Logs an error when no component received the call.
int CallByName(GameObject& target, std::string_view method, const MethodArg& arg = {});
// The same, silent when nobody has the method.
int CallByNameIfExists(GameObject& target, std::string_view method, const MethodArg& arg = {});

} // namespace engine
