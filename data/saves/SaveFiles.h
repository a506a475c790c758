#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace game::savefiles {

// Whole-file reads and safe whole-file writes for the profile. Every failure is a result with an
// error text; nothing here throws.

struct FileResult {
    bool success = false;
    std::string error;
};

enum class ReadStatus { Read, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    std::string error;
};

ReadResult ReadFile(const std::string& path);

// Replaces `path` so that a crash at any moment leaves either the old file or the new one: the
// bytes go to `path.tmp` and are flushed to the disk, the old file becomes `path.bak`, then the
// temp file is renamed over `path`. Done as the two steps below; a kill between them leaves the
// old file in place and a stray temp file that the next write replaces.
FileResult WriteFileAtomic(const std::string& path, std::string_view bytes);
FileResult WriteTempFile(const std::string& path, std::string_view bytes);
FileResult CommitTempFile(const std::string& path);

std::string TempPath(const std::string& path);
std::string BackupPath(const std::string& path);

struct KeepAsideResult {
    bool success = false;
    std::string keptPath;   // `path.corrupt-<UTC time>`
    std::string error;
};

// Moves a file that cannot be read out of the way, under a name no write ever targets, so its
// bytes survive whatever is written at `path` next.
KeepAsideResult KeepAside(const std::string& path, int64_t unixMs);

// Deletes `path`; a file that is not there is a success.
FileResult RemoveFile(const std::string& path);
// Creates the folder and its parents when missing.
FileResult EnsureFolder(const std::string& folder);

} // namespace game::savefiles
