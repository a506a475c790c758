#pragma once
#include <string>
#include <string_view>

namespace engine {

// Opens a web page in the player's browser (xdg-open, started with an argument vector). Only
// http and https addresses are opened: a file:, javascript: or custom-scheme link in data or
// from a server is refused with a logged error. Returns whether the browser was asked.
bool OpenURL(std::string_view url);

// Whether OpenURL would pass `url` on; `error` says why not.
bool IsOpenableUrl(std::string_view url, std::string* error = nullptr);

} // namespace engine
