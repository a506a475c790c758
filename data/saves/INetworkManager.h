#pragma once

namespace game {

// The client of the game's own web server. Its requests join here with the server client.
class INetworkManager {
public:
    virtual ~INetworkManager() = default;
};

} // namespace game
