#pragma once
#include <map>
#include <string>
#include <string_view>

#include "core/net/NetworkRequestController.h"

namespace game {

// A one-shot client for commands of a web service (each a form POST to URL + command + "/"),
// with readers of the service's JSON answers. The game's own server traffic does not use it.
class NetworkHelper {
public:
    using Parameters = engine::UrlFields;

    // base addresses, per engine (empty until set: a request to nowhere fails through its handler)
    static std::string& URL();
    static std::string& URL_STATS();  // for "add_stat_record" only

    // sending: each request runs on a temporary scene object and reports to its own handler
    static void SendRequest(const std::string& cmd, const Parameters& prms,
                            NetworkRequestController::ResponseHandler OnResponse = nullptr);
    static void SendRequest(const std::string& cmd, const std::string& param1_name, const std::string& param1_value,
                            NetworkRequestController::ResponseHandler OnResponse = nullptr);
    static void SendRequest(const std::string& cmd, const std::string& param1_name, const std::string& param1_value,
                            const std::string& param2_name, const std::string& param2_value,
                            NetworkRequestController::ResponseHandler OnResponse = nullptr);

    // reading answers; an answer that is not the expected JSON is logged and reads as empty
    // The members of the first element of "items", each as JSON text (texts keep their quotes).
    static std::map<std::string, std::string> GetResponseItems(std::string_view resp);
    // The first element of "items" as JSON text, or "".
    static std::string GetResponseFirstItem(std::string_view resp);
    // A member of the answer: a text as it reads, any other value as JSON text; "" when absent.
    static std::string GetResponseValue(std::string_view resp, std::string_view key);
};

} // namespace game
