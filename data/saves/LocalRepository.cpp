#include "data/saves/LocalRepository.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/SaveFailureNotice.h"
#include "data/saves/ProfileRepair.h"
#include "data/saves/SaveJson.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace game {
namespace {

engine::Task<RepositorySaveResult> SaveAnsweredAtOnce(RepositorySaveResult result) { co_return result; }

} // namespace

void LocalRepository::Setup() {}

std::string LocalRepository::GetProfileFullPath(std::string_view filename) {
    return engine::Application::persistentDataPath() + "/" + std::string(filename);
}

engine::Task<LocalRepository::LoadResult> LocalRepository::Load(std::string) {
    _resetUntilNextLoad = false;   // the start of a new run: its saves are its own
    Pending pending;
    pending.kind = Kind::Load;
    auto answer = pending.load;
    Enqueue(std::move(pending), kLoadDelaySeconds);
    return Answer(std::move(answer));
}

LocalRepository::SaveResult LocalRepository::RefuseAfterReset() const {
    engine::Log::Warning("Not saving the profile: it was reset, and the next start makes a new one");
    return SaveResult::Fail("The profile was reset");
}

engine::Task<LocalRepository::SaveResult> LocalRepository::Save(ServerPlayer data) {
    // The profile in memory is the old one until the game starts again: a save asked for after the
    // reset (a tick, the quit) would bring it back. Saves asked for before it still run in order.
    if (_resetUntilNextLoad) return SaveAnsweredAtOnce(RefuseAfterReset());
    Pending pending;
    pending.kind = Kind::Save;
    pending.data = std::move(data);
    auto answer = pending.save;
    Enqueue(std::move(pending), kSaveDelaySeconds);
    return Answer(std::move(answer));
}

engine::Task<LocalRepository::ResetResult> LocalRepository::Reset(std::string) {
    Pending pending;
    pending.kind = Kind::Reset;
    auto answer = pending.reset;
    Enqueue(std::move(pending), kResetDelaySeconds);
    return Answer(std::move(answer));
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
            current.load.SetResult(LoadGuarded());
            break;
        case Kind::Reset:
            current.reset.SetResult(DoReset());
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
            for (Pending& done : batch) done.save.SetResult(result);
            break;
        }
        }
    }
}

LocalRepository::SaveResult LocalRepository::SaveNow(const ServerPlayer& data) {
    if (_resetUntilNextLoad) return RefuseAfterReset();
    std::vector<engine::CompletionSource<SaveResult>> superseded;
    while (!_pending.empty()) {
        Pending current = std::move(_pending.front());
        _pending.erase(_pending.begin());
        if (current.kind == Kind::Save) superseded.push_back(current.save);
        else if (current.kind == Kind::Load) current.load.SetResult(LoadGuarded());
        else current.reset.SetResult(DoReset());
    }
    SaveResult result = DoSave(data);
    for (auto& answer : superseded) answer.SetResult(result);
    return result;
}

LocalRepository::FileRead LocalRepository::ReadProfile(const std::string& path) const {
    FileRead read;
    engine::ReadResult file = engine::ReadRegularFile(path, kMaxProfileBytes);
    if (file.missing()) {
        read.state = FileState::Missing;
        return read;
    }
    read.state = FileState::Unreadable;
    if (file.unreadable()) {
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
    // The game never writes a value of the wrong type: such a file was damaged or edited, and
    // reading around it would drop what that value held (a whole list of characters, a stack).
    if (parsed.wrongTypes > 0) {
        read.problem = std::to_string(parsed.wrongTypes) + " value(s) are of the wrong type";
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
    auto kept = engine::KeepAside(path);
    if (kept) {
        engine::Log::Error("The profile file " + path + " cannot be read (" + problem + "); its bytes are kept as " +
                           kept.keptPath);
    } else {
        _writesBlockedBecause = "the unreadable file " + path + " could not be moved aside (" + kept.error + ")";
        engine::Log::Error("The profile file " + path + " cannot be read (" + problem + ") and " +
                           _writesBlockedBecause + "; the profile will not be saved over it");
    }
}

LocalRepository::LoadResult LocalRepository::LoadGuarded() {
    try {
        return DoLoad();
    } catch (const std::exception& e) {
        std::string error = std::string(kLoadFailed) + ": " + e.what();
        engine::Log::Error(error);
        return {std::nullopt, false, std::move(error)};
    }
}

void LocalRepository::Repair(ServerPlayer& record, const std::string& path) const {
    ServerPlayer mended = record;
    if (RepairProfileRecord(mended) == 0) return;
    auto kept = engine::KeepCopyAside(path);
    if (kept) {
        engine::Log::Error("The profile file " + path + " held values the game never writes; it is loaded mended and " +
                           "its bytes are kept as " + kept.keptPath);
    } else {
        // Without the copy, mending would lose the original at the next save: throwing here makes
        // the load fail in itself, and the start-up stops with the file untouched.
        throw std::runtime_error("the file " + path + " needs mending and no copy of it can be kept (" + kept.error + ")");
    }
    record = std::move(mended);
}

LocalRepository::LoadResult LocalRepository::DoLoad() {
    if (engine::FileExists(ResetMarkerPath())) {
        engine::Log::Warning("The last reset of the profile was cut short; it is finished now");
        DoReset();
        _resetUntilNextLoad = false;
    }
    const std::string path = FullPath();
    const std::string backupPath = engine::BackupPath(path);
    FileRead main = ReadProfile(path);
    if (main.state == FileState::Good) {
        Repair(main.record, path);
        return {std::move(main.record), true, {}};
    }
    if (main.state == FileState::Unreadable) KeepAside(path, main.problem);

    // A save that was cut short where hard links are missing leaves only the backup; a damaged
    // file leaves the backup as the newest good copy.
    FileRead backup = ReadProfile(backupPath);
    if (backup.state == FileState::Good) {
        Repair(backup.record, backupPath);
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
    if (!_writesBlockedBecause.empty()) {
        std::string error = "Not saving the profile: " + _writesBlockedBecause;
        engine::Log::Error(error);
        SaveFailureNotice::Tell("the profile");
        return SaveResult::Fail(std::move(error));
    }
    auto written = engine::WriteFileAtomic(FullPath(), WriteProfileJson(data));
    if (!written) {
        engine::Log::Error("Cannot save the profile: " + written.error);
        SaveFailureNotice::Tell("the profile");
        return SaveResult::Fail(std::move(written.error));
    }
    return SaveResult::Ok();
}

LocalRepository::ResetResult LocalRepository::DoReset() {
    const std::string path = FullPath();
    const std::string marker = ResetMarkerPath();
    ResetResult result;
    // The marker is down before anything is deleted: a kill between the deletions (with only the
    // backup left, say) finishes the reset at the next load instead of bringing that back.
    if (auto marked = engine::WriteFileAtomic(marker, "reset\n"); !marked) {
        engine::Log::Error("Cannot reset the profile: " + marked.error);
        return result;
    }
    result.success = true;
    for (const std::string& file : {path, engine::BackupPath(path), path + ".tmp"}) {
        auto removed = engine::RemoveFile(file);
        if (!removed) {
            engine::Log::Error("Cannot reset the profile: " + removed.error);
            result.success = false;
        }
    }
    if (result.success) _writesBlockedBecause.clear();   // the player chose to drop that file
    engine::Prefs::DeleteAll();
    if (!engine::Prefs::Save()) {
        engine::Log::Error("Cannot reset the profile: the settings could not be cleared");
        result.success = false;
    }
    if (result.success) {
        for (const std::string& file : {marker, engine::BackupPath(marker)}) engine::RemoveFile(file);
        _resetUntilNextLoad = true;
    }
    return result;
}

} // namespace game
