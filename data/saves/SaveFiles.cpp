/*
 * Reads whole files and replaces them by way of temporary names, using POSIX calls and handing
 * back error texts. A write runs WriteTempFile then CommitTempFile, which first gives the current
 * file a second name through RefreshBackup, then renames the new one into place. No state is held
 * between calls: the steps find each other's files through TempPath and BackupPath, so both must
 * be given the same `path`.
 */
#include "data/saves/SaveFiles.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game::savefiles {
namespace {

std::string ErrnoText(std::string_view what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

FileResult Fail(std::string_view what, const std::string& path, int error) {
    return {false, ErrnoText(what, path, error)};
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was taken; EINTR
        // means nothing was, and the same bytes are tried again.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Writes a whole new file and flushes it to the disk.
FileResult WriteSynced(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("Cannot create", path, errno);
    int error = 0;
    bool ok = WriteAll(fd, bytes, error);
    // Flushed before any rename: otherwise the new name could reach the disk ahead of the bytes,
    // and a power loss could leave an empty or partial file.
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    // close runs even after a failure, so the descriptor is released, but its error counts only
    // when nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(path.c_str());
        return Fail("Cannot write", path, error);
    }
    return {true, {}};
}

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent, so "profile.json" gives ".".
    return folder.empty() ? "." : folder;
}

// Makes a rename durable: the folder's entry is flushed too.
void SyncFolder(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Exists(const std::string& path) {
    // lstat looks at the name itself, so a symbolic link with no target counts as existing.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// `path.bak` becomes a second name of the current file (or a copy where links are not allowed),
// swapped in by rename so an old backup is never half-replaced.
FileResult RefreshBackup(const std::string& path) {
    const std::string backup = BackupPath(path);
    // A leftover staging name goes first, as link fails when its new name exists.
    const std::string staging = backup + ".tmp";
    ::unlink(staging.c_str());
    // A link keeps `path` in place throughout; the later rename in CommitTempFile moves only that
    // name to the new file, leaving the old bytes under the backup.
    if (::link(path.c_str(), staging.c_str()) != 0) {
        ReadResult current = ReadFile(path);
        if (current.status != ReadStatus::Read) return {false, current.error};
        FileResult copied = WriteSynced(staging, current.bytes);
        if (!copied.success) return copied;
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0) {
        // Saved before unlink, which can overwrite errno.
        int error = errno;
        ::unlink(staging.c_str());
        return Fail("Cannot replace", backup, error);
    }
    return {true, {}};
}

} // namespace

std::string TempPath(const std::string& path) { return path + ".tmp"; }
std::string BackupPath(const std::string& path) { return path + ".bak"; }

ReadResult ReadFile(const std::string& path) {
    ReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        // Only ENOENT is Missing; a permission error, say, is Failed, so a file that exists is not
        // taken for an absent one.
        result.status = error == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = ErrnoText("Cannot open", path, error);
        return result;
    }
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::Failed;
            result.error = ErrnoText("Cannot read", path, errno);
            // Bytes read before the error are dropped, so a Failed result never carries part of a
            // file.
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = ReadStatus::Read;
    return result;
}

FileResult WriteTempFile(const std::string& path, std::string_view bytes) {
    return WriteSynced(TempPath(path), bytes);
}

FileResult CommitTempFile(const std::string& path) {
    const std::string temp = TempPath(path);
    if (Exists(path)) {
        // A failed backup costs only the second copy; the new file still goes in whole.
        RefreshBackup(path);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return Fail("Cannot replace", path, error);
    }
    SyncFolder(path);
    return {true, {}};
}

FileResult WriteFileAtomic(const std::string& path, std::string_view bytes) {
    FileResult written = WriteTempFile(path, bytes);
    if (!written.success) return written;
    return CommitTempFile(path);
}

KeepAsideResult KeepAside(const std::string& path, int64_t unixMs) {
    KeepAsideResult result;
    // Milliseconds are cut to seconds: 61500 becomes 61, stamped 19700101-000101.
    std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc {};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = path + ".corrupt-" + stamp;
    std::string target = base;
    // Never replace an earlier kept file: two in the same second get a counter.
    for (int n = 1; Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        result.error = ErrnoText("Cannot keep aside", path, errno);
        return result;
    }
    SyncFolder(path);
    result.success = true;
    result.keptPath = std::move(target);
    return result;
}

FileResult RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Fail("Cannot delete", path, errno);
    return {true, {}};
}

FileResult EnsureFolder(const std::string& folder) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder already there leaves
    // `ec` clear.
    std::filesystem::create_directories(folder, ec);
    if (ec) return {false, "Cannot create the folder " + folder + ": " + ec.message()};
    return {true, {}};
}

} // namespace game::savefiles
