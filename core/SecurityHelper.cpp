/*
 * Hands the text straight to the engine's MD5 routine and returns its hex digest.
 */
#include "core/SecurityHelper.h"

#include "engine/text/Hash.h"

namespace game {

std::string SecurityHelper::Md5Sum(std::string_view text) { return engine::Md5Hex(text); }

} // namespace game
