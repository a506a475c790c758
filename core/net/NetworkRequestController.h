#pragma once
#include <functional>
#include <string>

#include "engine/async/Task.h"
#include "engine/net/Url.h"
#include "engine/scene/Component.h"

namespace game {

// One form POST of a web-service command, run on its own temporary scene object, which it
// destroys once the answer is in.
class NetworkRequestController : public engine::Component {
public:
    // (ok, error text, body)
    using ResponseHandler = std::function<void(bool, const std::string&, const std::string&)>;

    // set-up
    void Setup(std::string url_) { url = std::move(url_); }
    void SetCommand(std::string cmd_) { cmd = std::move(cmd_); }
    // A later value of the same name replaces the earlier one, in its place.
    void AddParameter(const std::string& name, std::string value);
    void SetResponseHandle(ResponseHandler handler) { OnResponse = std::move(handler); }

    // sending
    void Send();

    // "name-value, name-value" in the order the parameters were added.
    std::string GetParametersToString() const;
    // The form fields as sent: each parameter under the service's item prefix.
    engine::UrlFields FormFields() const;

private:
    engine::Task<> RequestRoutine();

    std::string url;
    std::string cmd;
    engine::UrlFields prms;
    ResponseHandler OnResponse;
};

} // namespace game
