#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/saves/IRepository.h"
#include "data/saves/ServerPlayer.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// The player's profile file (the component on "LocalRepository"). It is the one writer of that
// file: operations wait their short delay, then run in the order they are due; saves that are
// due together write only the newest snapshot. Writes are atomic and keep the previous file as
// `.bak`; a file that exists but cannot be read is moved aside as `.corrupt-<time>` (never
// overwritten) and the backup is tried before the load reports failure. A file that reads but
// had to be mended (see RepairProfileRecord) is loaded mended, and a copy of its bytes is kept
// aside the same way before anything is saved over it.
class LocalRepository : public engine::Component, public IRepository<ServerPlayer> {
public:
    using LoadResult = RepositoryLoadResult<ServerPlayer>;
    using SaveResult = RepositorySaveResult;
    using ResetResult = RepositoryResetResult<ServerPlayer>;

    static constexpr double kLoadDelaySeconds = 0.1;
    static constexpr double kSaveDelaySeconds = 0.001;
    static constexpr double kResetDelaySeconds = 0.001;
    static constexpr std::string_view kFileNotExist = "File is not exist.";
    // A profile of thousands of items is a few hundred kilobytes; a file far bigger is not one
    // the game wrote, and reading it whole could exhaust the memory.
    static constexpr size_t kMaxProfileBytes = size_t{16} << 20;
    // The start of the error of a load that failed in itself (not for what the file holds): the
    // start-up stops rather than make a new profile over a file it never judged.
    static constexpr std::string_view kLoadFailed = "The profile could not be loaded";

    // repository
    void Setup() override;
    // `playerId` is not used: the device has one profile.
    engine::Task<LoadResult> Load(std::string playerId) override;
    // `data` is the snapshot of the moment of the call.
    engine::Task<SaveResult> Save(ServerPlayer data) override;
    // Deletes the profile (with its backup) and every key-value setting, for good: a kill halfway
    // is finished at the next load, and saves are refused until then.
    engine::Task<ResetResult> Reset(std::string playerId) override;

    // Writes before returning (quit, focus loss). What was waiting runs first, in order; waiting
    // saves are superseded by this newer snapshot and finish with its result.
    SaveResult SaveNow(const ServerPlayer& data);
    // Runs everything that is waiting, now.
    void Flush();
    bool HasPendingOperations() const noexcept { return !_pending.empty(); }

    // file
    static std::string GetProfileFullPath(std::string_view filename);
    const std::string& Filename() const noexcept { return fileName; }
    void SetFileName(std::string name) { fileName = std::move(name); }
    std::string FullPath() const { return GetProfileFullPath(fileName); }

    // engine
    void Reflect(engine::Fields& f) override { f("fileName", fileName); }
    void OnUpdate() override;
    void OnAppQuit() override { Flush(); }
    void OnAppFocus(bool focused) override {
        if (!focused) Flush();
    }
    void OnDeactivate() override { Flush(); }
    void OnDestroyed() override { Flush(); }

private:
    enum class Kind { Load, Save, Reset };
    struct Pending {
        Kind kind = Kind::Save;
        double due = 0.0;
        uint64_t order = 0;
        ServerPlayer data;   // saves only
        engine::CompletionSource<LoadResult> load;
        engine::CompletionSource<SaveResult> save;
        engine::CompletionSource<ResetResult> reset;
    };
    enum class FileState { Good, Missing, Unreadable };
    struct FileRead {
        FileState state = FileState::Missing;
        ServerPlayer record;
        std::string problem;
    };

    void Enqueue(Pending pending, double delay);
    // Runs the operations due by `now`, in order.
    void RunDue(double now);
    LoadResult DoLoad();
    // DoLoad, with anything it throws (no memory, a copy that cannot be kept) a failed load.
    LoadResult LoadGuarded();
    SaveResult DoSave(const ServerPlayer& data);
    ResetResult DoReset();
    FileRead ReadProfile(const std::string& path) const;
    // Mends a profile that was read from `path`, keeping a copy of the file first when it needs any.
    void Repair(ServerPlayer& record, const std::string& path) const;
    // Moves an unreadable file aside; on failure, writes are refused so its bytes stay.
    void KeepAside(const std::string& path, const std::string& problem);

    std::string fileName = "profile.json";
    std::vector<Pending> _pending;   // by (due, order)
    uint64_t _nextOrder = 0;
    std::string _writesBlockedBecause;   // an unreadable file that could not be moved aside
    bool _resetUntilNextLoad = false;     // reset done: saves asked for now are refused until a load
    SaveResult RefuseAfterReset() const;
    std::string ResetMarkerPath() const { return FullPath() + ".reset"; }
};

} // namespace game
