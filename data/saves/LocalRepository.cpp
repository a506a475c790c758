#include "data/saves/LocalRepository.h"

#include <algorithm>
#include <limits>

#include "data/saves/PersistentDataFolder.h"
#include "data/saves/SaveFiles.h"
#include "data/saves/SaveJson.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"

namespace game {
namespace {

int64_t NowUnixMs() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    return engine ? engine->clock().NowUnixMs() : engine::WallClock::SystemNowUnixMs();
}

} // namespace

void LocalRepository::Setup() {}

std::string LocalRepository::GetProfileFullPath(std::string_view filename) {
    return PersistentDataFolder::Path() + "/" + std::string(filename);
}

RepositoryOperationPtr<LocalRepository::LoadResult> LocalRepository::Load(std::string /*playerId*/) {
    Pending pending;
    pending.kind = Kind::Load;
    pending.load = std::make_shared<RepositoryOperation<LoadResult>>();
    auto op = pending.load;
    Enqueue(std::move(pending), kLoadDelaySeconds);
    return op;
}

RepositoryOperationPtr<LocalRepository::SaveResult> LocalRepository::Save(ServerPlayer data) {
    Pending pending;
    pending.kind = Kind::Save;
    pending.data = std::move(data);
    pending.save = std::make_shared<RepositoryOperation<SaveResult>>();
    auto op = pending.save;
    Enqueue(std::move(pending), kSaveDelaySeconds);
    return op;
}

RepositoryOperationPtr<LocalRepository::ResetResult> LocalRepository::Reset(std::string /*playerId*/) {
    Pending pending;
    pending.kind = Kind::Reset;
    pending.reset = std::make_shared<RepositoryOperation<ResetResult>>();
    auto op = pending.reset;
    Enqueue(std::move(pending), kResetDelaySeconds);
    return op;
}

void LocalRepository::Enqueue(Pending pending, double delay) {
    // Unscaled time: a paused game (time scale 0) still saves.
    pending.due = engine::Time::unscaledTime() + delay;
    pending.order = _nextOrder++;
    auto at = std::upper_bound(_pending.begin(), _pending.end(), pending, [](const Pending& a, const Pending& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    _pending.insert(at, std::move(pending));
    // No frames reach a repository whose object is off: it does the work at once.
    if (!isActiveAndEnabled()) Flush();
}

void LocalRepository::OnUpdate() { RunDue(engine::Time::unscaledTime()); }

void LocalRepository::Flush() { RunDue(std::numeric_limits<double>::infinity()); }

void LocalRepository::RunDue(double now) {
    while (!_pending.empty() && _pending.front().due <= now + engine::kTimeEpsilon) {
        Pending current = std::move(_pending.front());
        _pending.erase(_pending.begin());
        switch (current.kind) {
        case Kind::Load:
            current.load->Complete(DoLoad());
            break;
        case Kind::Reset:
            current.reset->Complete(DoReset());
            break;
        case Kind::Save: {
            // Saves due together: only the newest snapshot is written; the older ones are part
            // of it and finish with its result.
            std::vector<Pending> batch;
            batch.push_back(std::move(current));
            while (!_pending.empty() && _pending.front().kind == Kind::Save &&
                   _pending.front().due <= now + engine::kTimeEpsilon) {
                batch.push_back(std::move(_pending.front()));
                _pending.erase(_pending.begin());
            }
            SaveResult result = DoSave(batch.back().data);
            for (Pending& done : batch) done.save->Complete(result);
            break;
        }
        }
    }
}

LocalRepository::SaveResult LocalRepository::SaveNow(const ServerPlayer& data) {
    std::vector<RepositoryOperationPtr<SaveResult>> superseded;
    while (!_pending.empty()) {
        Pending current = std::move(_pending.front());
        _pending.erase(_pending.begin());
        if (current.kind == Kind::Save) superseded.push_back(std::move(current.save));
        else if (current.kind == Kind::Load) current.load->Complete(DoLoad());
        else current.reset->Complete(DoReset());
    }
    SaveResult result = DoSave(data);
    for (auto& op : superseded) op->Complete(result);
    return result;
}

LocalRepository::FileRead LocalRepository::ReadProfile(const std::string& path) const {
    FileRead read;
    savefiles::ReadResult file = savefiles::ReadFile(path);
    if (file.status == savefiles::ReadStatus::Missing) {
        read.state = FileState::Missing;
        return read;
    }
    read.state = FileState::Unreadable;
    if (file.status == savefiles::ReadStatus::Failed) {
        read.problem = file.error;
        return read;
    }
    if (file.bytes.empty()) {
        read.problem = "the file is empty";
        return read;
    }
    auto parsed = ReadProfileJson(file.bytes);
    if (!parsed.success) {
        read.problem = parsed.error;
        return read;
    }
    // The game never writes a profile of level 0, so such a file is not a profile of this player.
    if (parsed.record.Level <= 0) {
        read.problem = "it holds no profile (level " + std::to_string(parsed.record.Level) + ")";
        return read;
    }
    read.state = FileState::Good;
    read.record = std::move(parsed.record);
    return read;
}

void LocalRepository::KeepAside(const std::string& path, const std::string& problem) {
    auto kept = savefiles::KeepAside(path, NowUnixMs());
    if (kept.success) {
        engine::Log::Error("The profile file " + path + " cannot be read (" + problem + "); its bytes are kept as " +
                           kept.keptPath);
    } else {
        _writesBlockedBecause = "the unreadable file " + path + " could not be moved aside (" + kept.error + ")";
        engine::Log::Error("The profile file " + path + " cannot be read (" + problem + ") and " +
                           _writesBlockedBecause + "; the profile will not be saved over it");
    }
}

LocalRepository::LoadResult LocalRepository::DoLoad() {
    const std::string path = FullPath();
    const std::string backupPath = savefiles::BackupPath(path);
    FileRead main = ReadProfile(path);
    if (main.state == FileState::Good) return {std::move(main.record), true, {}};
    if (main.state == FileState::Unreadable) KeepAside(path, main.problem);

    FileRead backup = ReadProfile(backupPath);
    if (backup.state == FileState::Good) {
        if (main.state == FileState::Missing) {
            engine::Log::Warning("The profile file " + path + " is missing; loading its backup");
        } else {
            engine::Log::Error("Loading the backup " + backupPath + " in place of the unreadable profile");
        }
        return {std::move(backup.record), true, {}};
    }
    if (backup.state == FileState::Unreadable) KeepAside(backupPath, backup.problem);

    if (main.state == FileState::Missing && backup.state == FileState::Missing) {
        return {std::nullopt, false, std::string(kFileNotExist)};
    }
    const std::string& problem = main.state == FileState::Unreadable ? main.problem : backup.problem;
    return {std::nullopt, false, "The profile file cannot be read: " + problem};
}

LocalRepository::SaveResult LocalRepository::DoSave(const ServerPlayer& data) {
    const std::string path = FullPath();
    SaveResult result;
    if (!_writesBlockedBecause.empty()) {
        result.error = "Not saving the profile: " + _writesBlockedBecause;
        engine::Log::Error(result.error);
        return result;
    }
    auto folder = savefiles::EnsureFolder(PersistentDataFolder::Path());
    auto written = folder.success ? savefiles::WriteFileAtomic(path, WriteProfileJson(data)) : folder;
    if (!written.success) {
        result.error = written.error;
        engine::Log::Error("Cannot save the profile: " + written.error);
        return result;
    }
    result.success = true;
    return result;
}

LocalRepository::ResetResult LocalRepository::DoReset() {
    const std::string path = FullPath();
    ResetResult result;
    result.success = true;
    for (const std::string& file : {path, savefiles::BackupPath(path), savefiles::TempPath(path)}) {
        auto removed = savefiles::RemoveFile(file);
        if (!removed.success) {
            engine::Log::Error("Cannot reset the profile: " + removed.error);
            result.success = false;
        }
    }
    if (result.success) _writesBlockedBecause.clear();   // the player chose to drop that file
    if (_clearSettings && !_clearSettings()) {
        engine::Log::Error("Cannot reset the profile: the settings could not be cleared");
        result.success = false;
    }
    return result;
}

} // namespace game
