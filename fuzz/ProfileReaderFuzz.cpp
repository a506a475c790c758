// Arbitrary bytes as a profile file: the reader must never crash, and whatever it reads must save
// to JSON that reads back as the same record and saves to the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/saves/ProfileRepair.h"
#include "data/saves/SaveJson.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto first = game::ReadProfileJson(text);
    if (!first.success) return 0;

    const std::string saved = game::WriteProfileJson(first.record);
    auto second = game::ReadProfileJson(saved);
    if (!second.success || !(second.record == first.record)) std::abort();
    if (game::WriteProfileJson(second.record) != saved) std::abort();

    // The network form must carry the same record.
    auto network = game::ReadRecordJson<game::ServerPlayer>(game::WriteRecordJson(first.record, game::JsonForm::Network),
                                                            game::JsonForm::Network);
    if (!network.success || game::WriteProfileJson(network.record) != saved) std::abort();

    // Mending leaves a profile that needs no more mending, and that survives its own save.
    game::ServerPlayer mended = first.record;
    game::RepairProfileRecord(mended);
    if (game::RepairProfileRecord(mended) != 0) std::abort();
    auto mendedBack = game::ReadProfileJson(game::WriteProfileJson(mended));
    if (!mendedBack.success || game::RepairProfileRecord(mendedBack.record) != 0) std::abort();

    // Mining infos travel as texts inside the profile: the same holds for them.
    for (const auto& order : first.record.Orders) {
        for (const auto& parameter : order.Parameters) {
            auto infos = game::ReadMiningInfos(parameter.Value);
            if (game::ReadMiningInfos(game::WriteMiningInfos(infos)) != infos) std::abort();
        }
    }
    return 0;
}
