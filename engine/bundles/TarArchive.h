#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One file of an archive, held in memory: bundles are never unpacked to disk.
struct ArchiveEntry {
    std::string name;
    std::string bytes;
};

// The plain POSIX tar (ustar) subset bundles use: regular files and folders, names up to the
// ustar limits, no links, no extended headers. `tar --format=ustar` writes it; anything else in
// an archive is refused, as is any header that does not add up (checksum, sizes, bounds).

// The files in archive order (folders are skipped); none, with the reason in `error`, when the
// archive is malformed, holds something else than files and folders, or more than `maxEntries`.
std::optional<std::vector<ArchiveEntry>> ReadTarArchive(std::string_view archive, std::string& error,
                                                        size_t maxEntries = 4096);
// A ustar archive of the entries (mode 0644, owner 0, time 0), so the same files always give the
// same bytes. Names longer than ustar allows are an error (empty result and `error` set).
std::string WriteTarArchive(const std::vector<ArchiveEntry>& entries, std::string& error);

} // namespace engine
