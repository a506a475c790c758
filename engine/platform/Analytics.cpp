/*
 * Turns game events into records and hands them to a list of sinks. The static call shapes fill in
 * service, kind, name, value and params, and go through Analytics::Send to the hub of the current
 * engine. The hub makes sure its default file sink exists, then calls the sinks in list order,
 * each behind SafeCall. The file sink appends a JSON line for every service, while the own-server
 * sink passes on only the records meant for it.
 */
#include "engine/platform/Analytics.h"

#include <sys/stat.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/SafeCall.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {

std::string_view AnalyticsServiceName(AnalyticsService service) {
    switch (service) {
    case AnalyticsService::Attribution: return "attribution";
    case AnalyticsService::OwnServer: return "own-server";
    case AnalyticsService::Analytics: return "analytics";
    case AnalyticsService::Social: return "social";
    }
    return "?";
}

std::vector<AnalyticsRecord> RecordingAnalyticsSink::Of(AnalyticsService service) const {
    std::vector<AnalyticsRecord> out;
    for (const AnalyticsRecord& r : records) {
        if (r.service == service) out.push_back(r);
    }
    return out;
}

// --- the JSON-lines file ------------------------------------------------------------------------

std::string JsonLinesAnalyticsSink::ToJsonLine(const AnalyticsRecord& record) {
    // The ordered variant writes keys in the order they are set here. Params is written even when
    // empty, as {}, while value is left out when the record has none.
    nlohmann::ordered_json line;
    line["service"] = AnalyticsServiceName(record.service);
    line["kind"] = record.kind;
    line["name"] = record.name;
    if (record.value) line["value"] = *record.value;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : record.params) params[key] = value;  // a later key wins
    line["params"] = std::move(params);
    // Event texts come from game data: invalid UTF-8 is replaced, never a reason to lose the line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesAnalyticsSink::Send(const AnalyticsRecord& record) {
    std::string body = ToJsonLine(record);
    // The time is spliced in by dropping the opening brace of the body: {"service":...} becomes
    // {"time":1700000000000,"service":...}. This relies on the body having at least one key, which
    // service guarantees. Line breaks inside texts are escaped by the dump, so one record stays
    // one line.
    std::string line = "{\"time\":" + std::to_string(WallClock::SystemNowUnixMs()) + "," + body.substr(1) + "\n";
    struct stat info {};
    // The check counts the new line too. With a limit of 4194304 bytes, a file of 4194200 takes a
    // line of 104 bytes, but one of 105 rotates it first. The rename replaces an older .1 file, so
    // one earlier generation is kept. If stat fails, as it does before the first event, nothing is
    // rotated.
    if (::stat(_path.c_str(), &info) == 0 && static_cast<size_t>(info.st_size) + line.size() > kMaxBytes) {
        std::rename(_path.c_str(), (_path + ".1").c_str());
    }
    // fopen creates the file but not its folders.
    MakeDirectories(ParentPath(_path));
    std::FILE* file = std::fopen(_path.c_str(), "ab");
    bool ok = file && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // fclose stands left of && so that the file is closed even after a short write. Its result
    // counts because buffered bytes may reach the disk only here.
    if (file) ok = std::fclose(file) == 0 && ok;
    if (!ok && !_failed) {
        _failed = true;
        Log::Warning("Cannot write analytics events to " + _path);
    }
    // A success rearms the warning: a run of failures logs once, and a later run logs again.
    if (ok) _failed = false;
}

// --- the own server -------------------------------------------------------------------------------

void OwnServerAnalyticsSink::Send(const AnalyticsRecord& record) {
    if (record.service != AnalyticsService::OwnServer) return;
    if (IAnalyticsUploader* uploader = _uploader.Get()) uploader->SaveAnalyticsEvent(record);
}

// --- the hub --------------------------------------------------------------------------------------

void AnalyticsHub::AddSink(std::shared_ptr<IAnalyticsSink> sink) {
    if (!sink) return;
    EnsureDefault();
    _sinks.push_back(std::move(sink));
}

// Removes the first match only, so a sink added twice still gets records once.
bool AnalyticsHub::RemoveSink(const std::shared_ptr<IAnalyticsSink>& sink) {
    EnsureDefault();
    for (auto it = _sinks.begin(); it != _sinks.end(); ++it) {
        if (*it == sink) {
            _sinks.erase(it);
            return true;
        }
    }
    return false;
}

// Turning it on only sets the flag; the sink itself is made by the next call that runs
// EnsureDefault.
void AnalyticsHub::SetDefaultFileSink(bool enabled) {
    _defaultFileSink = enabled;
    if (!enabled && _fileSink) {
        RemoveSink(_fileSink);
        _fileSink.reset();
    }
}

const std::vector<std::shared_ptr<IAnalyticsSink>>& AnalyticsHub::sinks() {
    EnsureDefault();
    return _sinks;
}

// A set _fileSink blocks a second creation, even if the sink was taken out through RemoveSink. The
// path is fixed at creation, so a later change of the data folder does not move the file.
void AnalyticsHub::EnsureDefault() {
    if (!_defaultFileSink || _fileSink) return;
    std::string folder = engine().GetSystem<ApplicationState>().folders().data;
    _fileSink = std::make_shared<JsonLinesAnalyticsSink>(JoinPath(folder, JsonLinesAnalyticsSink::kFileName));
    _sinks.insert(_sinks.begin(), _fileSink);
}

void AnalyticsHub::Send(const AnalyticsRecord& record) {
    EnsureDefault();
    // A copy: a sink may add or remove sinks while it runs.
    std::vector<std::shared_ptr<IAnalyticsSink>> sinks = _sinks;
    // The copied pointers also keep a sink alive if it is removed during the pass; it still gets
    // this record, while a newly added one starts with the next.
    for (const auto& sink : sinks) SafeCall(nullptr, "analytics sink", [&] { sink->Send(record); });
}

// --- call shapes ----------------------------------------------------------------------------------

void Analytics::Send(const AnalyticsRecord& record) { Engine::Current().GetSystem<AnalyticsHub>().Send(record); }

void Analytics::SendAttributionEvent(std::string name, AnalyticsParams params) {
    Send({AnalyticsService::Attribution, "event", std::move(name), std::nullopt, std::move(params)});
}

void Analytics::SendOwnServerEvent(std::string name, AnalyticsParams params) {
    Send({AnalyticsService::OwnServer, "event", std::move(name), std::nullopt, std::move(params)});
}

void Analytics::SendDesignEvent(std::string name) {
    Send({AnalyticsService::Analytics, "design", std::move(name), std::nullopt, {}});
}

void Analytics::SendDesignEvent(std::string name, double value) {
    Send({AnalyticsService::Analytics, "design", std::move(name), value, {}});
}

void Analytics::SendDesignEvent(std::string name, AnalyticsParams params) {
    Send({AnalyticsService::Analytics, "design", std::move(name), std::nullopt, std::move(params)});
}

void Analytics::SendProgressionEvent(std::string status, std::vector<std::string> levels, std::optional<int> score) {
    AnalyticsRecord r{AnalyticsService::Analytics, "progression", std::move(status), std::nullopt, {}};
    // Levels {"forest", "7"} become level1=forest and level2=7; a fourth level and beyond are
    // ignored.
    for (size_t i = 0; i < levels.size() && i < 3; ++i) r.params.emplace_back("level" + std::to_string(i + 1), levels[i]);
    if (score) r.value = *score;
    Send(r);
}

void Analytics::SendSocialEvent(std::string name, std::optional<double> value, AnalyticsParams params) {
    Send({AnalyticsService::Social, "app-event", std::move(name), value, std::move(params)});
}

} // namespace engine
