#pragma once
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and safe writes. Everything the game keeps (saves, settings, the device id)
// goes through WriteFileAtomic, so a crash or a kill at any moment leaves either the old file or
// the new one, and the previous version stays beside it as `name.bak`.

// results
struct FileResult {
    bool ok = false;
    std::string error;  // what went wrong, naming the path; empty on success
    explicit operator bool() const noexcept { return ok; }
};

enum class ReadStatus {
    Ok,
    Missing,     // no file at that path: a caller may start fresh
    Unreadable,  // something is there but cannot be read: never overwrite it blindly
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string error;  // empty when Ok
    bool ok() const noexcept { return status == ReadStatus::Ok; }
    bool missing() const noexcept { return status == ReadStatus::Missing; }
    bool unreadable() const noexcept { return status == ReadStatus::Unreadable; }
};

struct KeepAsideResult {
    bool ok = false;
    std::string keptPath;  // where the bytes went
    std::string error;
    explicit operator bool() const noexcept { return ok; }
};

// safe writing and reading
// Writes `name.tmp`, flushes and fsyncs it, keeps the current file (if any) as `name.bak`,
// renames the temp file over `name` and fsyncs the folder. Parent folders are created.
FileResult WriteFileAtomic(const std::string& path, std::string_view bytes);
ReadResult ReadFile(const std::string& path);
// For files that arrive from outside the game's own writes (a profile someone edited or swapped):
// only a regular file of at most `maxBytes` is read. Anything else (a FIFO, a device, a folder, a
// file too big to be the game's own) is Unreadable without a byte read, and never blocks.
ReadResult ReadRegularFile(const std::string& path, size_t maxBytes);
// Moves an unreadable file out of the way as `name.corrupt-<UTC time>` (with a counter when that
// name is taken), so its bytes survive whatever the caller writes next.
KeepAsideResult KeepAside(const std::string& path);
// Copies a file's bytes to `name.corrupt-<UTC time>` and leaves the file in place: for a file the
// game can still use but had to mend, so the original survives the next save.
KeepAsideResult KeepCopyAside(const std::string& path);
std::string BackupPath(const std::string& path);  // `path.bak`

// small helpers
bool FileExists(const std::string& path);       // a file or anything else at that path
bool DirectoryExists(const std::string& path);
FileResult MakeDirectories(const std::string& path);  // like mkdir -p; ok when it already exists
FileResult RemoveFile(const std::string& path);       // ok when nothing was there
std::string ParentPath(const std::string& path);
std::string JoinPath(std::string_view folder, std::string_view name);

// Test hook: a simulated kill of the process partway through WriteFileAtomic. The write stops at
// that step and returns failure, leaving the files exactly as a kill would.
enum class AtomicWriteStop { None, AfterTempWritten, AfterBackupKept };
void SimulateKillDuringAtomicWrite(AtomicWriteStop stop);

} // namespace engine
