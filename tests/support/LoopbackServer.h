#pragma once
// A small HTTP server on 127.0.0.1 for the web-client and bundle tests. Debian's cpp-httplib is
// built with OpenSSL support, which changes its class layouts: the define must match the library.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "TestWorld.h"

namespace testsupport {

// Register handlers on server(), then Start(): it binds a free port and serves on a thread until
// Stop() or destruction. Handlers that must stall (time-outs) wait on Stalled(), which Stop()
// releases, so a test never waits for a sleeping handler.
class LoopbackServer {
public:
    LoopbackServer() {
        _server.set_keep_alive_max_count(1);  // one request per connection: Stop() never waits on idle ones
        _server.set_read_timeout(1, 0);
        _server.set_write_timeout(1, 0);
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return _server; }

    // False when no port could be bound.
    bool Start() {
        _port = _server.bind_to_any_port("127.0.0.1");
        if (_port <= 0) return false;
        _thread = std::thread([this] { _server.listen_after_bind(); });
        for (int i = 0; i < 500 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return _server.is_running();
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _released = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) {
            _server.stop();
            _thread.join();
        }
    }

    int port() const { return _port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // For a handler: waits until Stop() or at most `limit`.
    void Stalled(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait_for(lock, limit, [this] { return _released; });
    }

    // Requests served so far (handlers count themselves with Count()).
    int requests() const { return _requests.load(); }
    void Count() { ++_requests; }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _released = false;
    std::atomic<int> _requests{0};
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
inline int UnusedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Steps the world with time steps that follow the wall clock, so time-outs on unscaled time mean
// what they say, until `done()` or `limitSeconds` of real time.
inline bool PumpUntil(TestWorld& world, const std::function<bool()>& done, double limitSeconds = 5.0) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    while (!done()) {
        if (std::chrono::duration<double>(Clock::now() - start).count() > limitSeconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        auto now = Clock::now();
        world.Step(1, std::chrono::duration<double>(now - last).count());
        last = now;
    }
    return true;
}

} // namespace testsupport
