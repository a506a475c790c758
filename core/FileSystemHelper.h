#pragma once
#include <string>
#include <string_view>

namespace game {

// File utilities for tools and debug menus. Failures are logged and reported as false.
class FileSystemHelper {
public:
    // Replaces every occurrence of `fromStr` (exact, case-sensitive) and writes the file back
    // safely. False, creating nothing, when the file does not exist.
    static bool ReplaceStringInFile(const std::string& file, std::string_view fromStr, std::string_view toStr);
    // Copies a folder tree, overwriting files of the same name and keeping other files in the
    // target. A failure stops the copy and leaves what was copied in place. Links to folders are
    // not followed, and a target inside the source is refused (it would copy itself forever).
    static bool CopyFolder(const std::string& fromDir, const std::string& toDir);
};

} // namespace game
