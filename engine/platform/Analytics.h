#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Ref.h"

namespace engine {

// The services an analytics event is meant for; each sink decides which ones it keeps.
enum class AnalyticsService : uint8_t {
    Attribution,  // install attribution: (name, map)
    OwnServer,    // the game's own analytics server
    Analytics,    // design and progression events
    Social,       // the social network's app events: (name, value, map)
};
std::string_view AnalyticsServiceName(AnalyticsService service);

// Parameters in the order they were given.
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

// One event on its way to the sinks.
struct AnalyticsRecord {
    AnalyticsService service = AnalyticsService::Analytics;
    std::string kind;   // "event", "design", "progression" or "app-event"
    std::string name;
    std::optional<double> value;
    AnalyticsParams params;
};

class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual void Send(const AnalyticsRecord& record) = 0;
};

// Keeps every record, for tests.
class RecordingAnalyticsSink final : public IAnalyticsSink {
public:
    void Send(const AnalyticsRecord& record) override { records.push_back(record); }
    std::vector<AnalyticsRecord> Of(AnalyticsService service) const;
    void Clear() { records.clear(); }

    std::vector<AnalyticsRecord> records;
};

// Appends one JSON object per event to a file (`analytics.jsonl` in the data folder by default):
// the desktop's stand-in for the analytics services. Past kMaxBytes the file is rotated to
// `<file>.1`, so it never grows without end.
class JsonLinesAnalyticsSink final : public IAnalyticsSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr size_t kMaxBytes = 4u << 20;

    explicit JsonLinesAnalyticsSink(std::string path) : _path(std::move(path)) {}
    void Send(const AnalyticsRecord& record) override;
    const std::string& path() const noexcept { return _path; }

    // One line as it is written (without the time stamp).
    static std::string ToJsonLine(const AnalyticsRecord& record);

private:
    std::string _path;
    bool _failed = false;  // reported once
};

// Whoever sends events to the game's own server: the network manager implements it.
class IAnalyticsUploader {
public:
    virtual ~IAnalyticsUploader() = default;
    virtual void SaveAnalyticsEvent(const AnalyticsRecord& record) = 0;
};

// Passes own-server events to the uploader; without one (or once it is destroyed) they are
// dropped, as the game does while it has no network manager.
class OwnServerAnalyticsSink final : public IAnalyticsSink {
public:
    void SetUploader(Ref<IAnalyticsUploader> uploader) { _uploader = uploader; }
    void Send(const AnalyticsRecord& record) override;

private:
    Ref<IAnalyticsUploader> _uploader;
};

// The sinks of one engine, in the order they were added. Unless turned off, the JSON-lines file
// sink in the data folder is the first, made when the first event is sent.
class AnalyticsHub final : public EngineSystem {
public:
    void AddSink(std::shared_ptr<IAnalyticsSink> sink);
    bool RemoveSink(const std::shared_ptr<IAnalyticsSink>& sink);
    void SetDefaultFileSink(bool enabled);
    const std::vector<std::shared_ptr<IAnalyticsSink>>& sinks();

    // Every sink gets the record, in order; one that throws is logged and the others still get it.
    void Send(const AnalyticsRecord& record);

private:
    void EnsureDefault();

    std::vector<std::shared_ptr<IAnalyticsSink>> _sinks;
    std::shared_ptr<IAnalyticsSink> _fileSink;
    bool _defaultFileSink = true;
};

// The call shapes the game's analytics code uses, on the current engine's sinks.
class Analytics {
public:
    static void Send(const AnalyticsRecord& record);
    static void SendAttributionEvent(std::string name, AnalyticsParams params = {});
    static void SendOwnServerEvent(std::string name, AnalyticsParams params = {});
    static void SendDesignEvent(std::string name);
    static void SendDesignEvent(std::string name, double value);
    static void SendDesignEvent(std::string name, AnalyticsParams params);
    // Up to three progression levels; a score only when there is one.
    static void SendProgressionEvent(std::string status, std::vector<std::string> levels,
                                     std::optional<int> score = std::nullopt);
    static void SendSocialEvent(std::string name, std::optional<double> value = std::nullopt,
                                AnalyticsParams params = {});
};

} // namespace engine
