/*
 * Reads whole files, replaces them atomically and sets damaged ones aside under a free name. A
 * write goes to a temp file first, then the current file becomes the backup, and a rename puts the
 * new bytes in place; the order matters, since each step leaves a complete version to load. Reads
 * go through one routine that separates a missing file from an unreadable one. Failures come back
 * as results with a message, built from an errno value taken before any clean-up call can change
 * it.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Stays set for later writes too, until SimulateKillDuringAtomicWrite is called with None.
AtomicWriteStop g_simulatedKill = AtomicWriteStop::None;

std::string ErrnoText(int error) { return std::strerror(error); }

FileResult Fail(std::string message) { return FileResult{false, std::move(message)}; }

FileResult Failed(const char* what, const std::string& path, int error) {
    return Fail(std::string(what) + " " + path + ": " + ErrnoText(error));
}

// lstat looks at the link itself, so a symbolic link is not regular here and WriteFileAtomic makes
// no backup of it.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes every byte, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno still holds the cause, and the callers read it straight after.
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder entry is on disk too. Some file systems refuse to
// fsync a folder; the file itself is already safe then, so that is not reported as a failure.
void SyncFolder(const std::string& folder) {
    // An empty folder is what ParentPath gives for a bare file name, which means the current
    // directory.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The stamp is 16 characters long and resolves to one second, so two files kept within the same
// second get the same stamp; the callers add a counter for that case.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc {};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

} // namespace

void SimulateKillDuringAtomicWrite(AtomicWriteStop stop) { g_simulatedKill = stop; }

std::string BackupPath(const std::string& path) { return path + ".bak"; }

// "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives an empty string, which
// MakeDirectories and SyncFolder both accept.
std::string ParentPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

// Because of lstat, a symbolic link whose target is gone still counts as existing, so its name is
// not taken for free.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, unlike FileExists, so a link to a folder counts as a folder.
bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileResult MakeDirectories(const std::string& path) {
    if (path.empty() || DirectoryExists(path)) return FileResult{true, {}};
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !DirectoryExists(path)) {
        return Fail("Cannot create folder " + path + ": " + (ec ? ec.message() : std::string("not a folder")));
    }
    return FileResult{true, {}};
}

FileResult RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return FileResult{true, {}};
    return Failed("Cannot remove", path, errno);
}

FileResult WriteFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty()) return Fail("Cannot write a file without a name");
    const std::string folder = ParentPath(path);
    if (auto made = MakeDirectories(folder); !made) return made;

    // The temp file sits beside the target because a rename is atomic only within one file system.
    // Its name is fixed, so writes to one path must not overlap. O_TRUNC clears what an
    // interrupted write left there.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failed("Cannot write", temp, errno);
    // The bytes must be on disk before the rename; otherwise a power loss could leave the new name
    // pointing at an empty or partial file.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Failed("Cannot write", temp, error);
    }
    // Some file systems report a delayed write error only at close, so the old file is not
    // replaced until this succeeds.
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return Failed("Cannot write", temp, error);
    }
    // Returns without removing the temp file, since a killed process would not clean up either.
    if (g_simulatedKill == AtomicWriteStop::AfterTempWritten) return Fail("Simulated kill after writing " + temp);

    // Keep the current version as the backup. A hard link keeps `name` in place the whole time,
    // so a kill here leaves both the old file and the old or new backup.
    const std::string backup = BackupPath(path);
    bool movedToBackup = false;
    if (IsRegularFile(path)) {
        // link() refuses an existing name, so the link is made under a temp name and renamed over
        // the old backup in one step. A leftover from an interrupted write is removed first, or
        // link() would fail with EEXIST.
        const std::string backupTemp = backup + ".tmp";
        ::unlink(backupTemp.c_str());
        if (::link(path.c_str(), backupTemp.c_str()) == 0) {
            if (::rename(backupTemp.c_str(), backup.c_str()) != 0) {
                Log::Warning("Cannot keep the backup " + backup + ": " + ErrnoText(errno));
            }
            // rename() between two links of one file does nothing, so the temp link may remain.
            ::unlink(backupTemp.c_str());
        } else if (::rename(path.c_str(), backup.c_str()) == 0) {
            // No hard links here: the old file moves to the backup and the loader falls back to
            // it should the process die before the next rename.
            movedToBackup = true;
        } else {
            // A backup that cannot be kept only causes a warning; the new version is still
            // written.
            Log::Warning("Cannot keep the backup " + backup + ": " + ErrnoText(errno));
        }
    }
    if (g_simulatedKill == AtomicWriteStop::AfterBackupKept) return Fail("Simulated kill after keeping " + backup);

    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        // In this branch the old file exists only under the backup name, so it is moved back to
        // its place.
        if (movedToBackup) ::rename(backup.c_str(), path.c_str());
        return Failed("Cannot replace", path, error);
    }
    SyncFolder(folder);
    return FileResult{true, {}};
}

namespace {

// `maxBytes` 0: no limit. `regularOnly`: a FIFO or a device is refused (opened without blocking).
ReadResult ReadFileUpTo(const std::string& path, size_t maxBytes, bool regularOnly) {
    ReadResult result;
    // Opening a FIFO for reading normally waits for a writer; O_NONBLOCK lets the call return so
    // that the type check below can refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        int error = errno;
        // ENOTDIR means a parent in the path is not a folder, so no file can be there and it
        // counts as missing.
        if (error == ENOENT || error == ENOTDIR) {
            result.status = ReadStatus::Missing;
            result.error = "No file " + path;
        } else {
            result.status = ReadStatus::Unreadable;
            result.error = "Cannot read " + path + ": " + ErrnoText(error);
        }
        return result;
    }
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read
    // even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::Unreadable;
        result.error = "Cannot read " + path + ": it is a folder";
        return result;
    }
    // If fstat failed, the zeroed mode is not a regular file either, so the read is refused.
    if (regularOnly && !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::Unreadable;
        result.error = "Cannot read " + path + ": it is not a regular file";
        return result;
    }
    auto tooBig = [&] {
        ::close(fd);
        result.bytes.clear();
        result.status = ReadStatus::Unreadable;
        result.error = "Cannot read " + path + ": it is larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    };
    // With a limit of 100, a file of 100 bytes passes and one of 101 is refused before any read.
    if (maxBytes > 0 && st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) return tooBig();
    // The size is only a hint for the buffer; the loop reads until end of file, so a file that
    // reports size 0 is still read.
    if (st.st_size > 0) result.bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        // A file that grows while it is read is held to the limit too.
        if (maxBytes > 0 && n > 0 && result.bytes.size() + static_cast<size_t>(n) > maxBytes) return tooBig();
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            // Drops what was read so far, so a failed read does not hand over half a file.
            result.bytes.clear();
            result.status = ReadStatus::Unreadable;
            result.error = "Cannot read " + path + ": " + ErrnoText(error);
            return result;
        }
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    return result;
}

} // namespace

ReadResult ReadFile(const std::string& path) { return ReadFileUpTo(path, 0, false); }

ReadResult ReadRegularFile(const std::string& path, size_t maxBytes) { return ReadFileUpTo(path, maxBytes, true); }

KeepAsideResult KeepAside(const std::string& path) {
    KeepAsideResult result;
    if (!FileExists(path)) {
        result.error = "Cannot keep aside " + path + ": no such file";
        return result;
    }
    const std::string base = path + ".corrupt-" + UtcStamp();
    // Tries the plain stamp, then "-1" up to "-999". Only a taken name moves on to the next
    // candidate; another error ends the search.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // link() never replaces an existing name, so an earlier kept file is never overwritten.
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            ::unlink(path.c_str());
            SyncFolder(ParentPath(path));
            result.ok = true;
            result.keptPath = std::move(candidate);
            return result;
        }
        if (errno == EEXIST) continue;
        // No hard links (or a folder): rename, after checking the name is free.
        if (FileExists(candidate)) continue;
        // rename() would silently replace an existing file, hence the check before it.
        if (::rename(path.c_str(), candidate.c_str()) == 0) {
            SyncFolder(ParentPath(path));
            result.ok = true;
            result.keptPath = std::move(candidate);
            return result;
        }
        result.error = "Cannot keep aside " + path + ": " + ErrnoText(errno);
        return result;
    }
    result.error = "Cannot keep aside " + path + ": too many kept copies";
    return result;
}

// Reads the whole file into memory before creating the copy, so an unreadable source leaves no
// empty file behind. A missing source is an error here.
KeepAsideResult KeepCopyAside(const std::string& path) {
    KeepAsideResult result;
    ReadResult read = ReadFile(path);
    if (!read.ok()) {
        result.error = "Cannot keep a copy of " + path + ": " + read.error;
        return result;
    }
    const std::string base = path + ".corrupt-" + UtcStamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // O_EXCL: an earlier kept file is never overwritten.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            result.error = "Cannot keep a copy of " + path + ": " + ErrnoText(errno);
            return result;
        }
        // A partial copy is removed, so a kept name stands for the complete bytes.
        if (!WriteAll(fd, read.bytes) || ::fsync(fd) != 0) {
            int error = errno;
            ::close(fd);
            ::unlink(candidate.c_str());
            result.error = "Cannot keep a copy of " + path + ": " + ErrnoText(error);
            return result;
        }
        ::close(fd);
        SyncFolder(ParentPath(path));
        result.ok = true;
        result.keptPath = std::move(candidate);
        return result;
    }
    result.error = "Cannot keep a copy of " + path + ": too many kept copies";
    return result;
}

} // namespace engine
