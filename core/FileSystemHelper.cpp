/*
 * Replaces text inside a file and copies folder trees. ReplaceStringInFile edits the whole content
 * in memory and then writes it back in one atomic step; a missing file gives false without a log
 * entry. CopyFolder compares both paths in normalised form first, then CopyAll copies one level of
 * files and calls itself for each subfolder.
 */
#include "core/FileSystemHelper.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace game {
namespace fs = std::filesystem;

namespace {

// Absolute, normalised, without a trailing separator, so paths compare element by element.
fs::path Comparable(const std::string& path, std::error_code& ec) {
    fs::path p = fs::weakly_canonical(path, ec).lexically_normal();
    // "a/b/" ends in an empty element that would spoil the comparison, so it is cut off. A bare
    // root has no relative part and stays as it is.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

bool CopyAll(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) {
        engine::Log::Error("Cannot create folder " + target.string() + ": " + ec.message());
        return false;
    }
    // Subfolders wait until the listing is finished, so no directory iterator stays open while the
    // recursion goes deeper.
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        // Only links to folders are skipped; a link to a regular file goes on and its content is
        // copied.
        if (entry.is_symlink(ec) && entry.is_directory(ec)) continue;
        if (entry.is_directory(ec)) {
            folders.push_back(entry.path());
        } else if (entry.is_regular_file(ec)) {
            fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
            if (ec) {
                engine::Log::Error("Cannot copy " + entry.path().string() + ": " + ec.message());
                return false;
            }
        }
    }
    if (ec) {
        engine::Log::Error("Cannot list folder " + source.string() + ": " + ec.message());
        return false;
    }
    for (const fs::path& folder : folders) {
        if (!CopyAll(folder, target / folder.filename())) return false;
    }
    return true;
}

} // namespace

bool FileSystemHelper::ReplaceStringInFile(const std::string& file, std::string_view fromStr, std::string_view toStr) {
    // An empty search text matches at every position, so the loop below would never end.
    if (fromStr.empty()) {
        engine::Log::Error("ReplaceStringInFile: nothing to replace in " + file);
        return false;
    }
    engine::ReadResult read = engine::ReadFile(file);
    if (read.missing()) return false;
    if (!read.ok()) {
        engine::Log::Error("ReplaceStringInFile: " + read.error);
        return false;
    }
    std::string text = std::move(read.bytes);
    // The search resumes behind the inserted text, so replacing "a" with "aa" turns "aba" into
    // "aabaa" and stops.
    for (size_t at = text.find(fromStr); at != std::string::npos; at = text.find(fromStr, at + toStr.size())) {
        text.replace(at, fromStr.size(), toStr);
    }
    if (engine::FileResult written = engine::WriteFileAtomic(file, text); !written) {
        engine::Log::Error("ReplaceStringInFile: " + written.error);
        return false;
    }
    return true;
}

bool FileSystemHelper::CopyFolder(const std::string& fromDir, const std::string& toDir) {
    std::error_code ec;
    if (!fs::is_directory(fromDir, ec)) {
        engine::Log::Error("CopyFolder: " + fromDir + " is not a folder");
        return false;
    }
    fs::path source = Comparable(fromDir, ec);
    fs::path target = Comparable(toDir, ec);
    auto [s, t] = std::mismatch(source.begin(), source.end(), target.begin(), target.end());
    // Reaching the source's end means all its elements begin the target: /a/b refuses /a/b/c and
    // also /a/b itself, while /a/bc differs in its last element and passes.
    if (s == source.end()) {
        engine::Log::Error("CopyFolder: " + toDir + " lies inside " + fromDir);
        return false;
    }
    return CopyAll(source, target);
}

} // namespace game
