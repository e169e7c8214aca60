#pragma once
// The local mode of the phone remote: the application's own HTTP server on TCP port 5000, and a
// client that polls it like the phone's pages post to it.
#include "network/http_server.hpp"
#include "pres_client/client/local_address.hpp"
#include "pres_client/client/presentation_client.hpp"
#include "pres_client/common/remote_types.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace velmar::pres_client {

inline constexpr std::uint16_t local_server_port = 5000;

namespace impl {

class ILocalPresentClient : public IPresentClient {
public:
    // Makes the inner client for the port the server listens on.
    using ClientFactory = std::function<std::unique_ptr<PresentClient>(std::uint16_t port)>;

    // The server runs before the inner client connects; when the client cannot be made the server
    // is stopped again before the error leaves.
    ILocalPresentClient(const ClientFactory& factory, const HostInfo& models_host,
                        std::uint16_t port = local_server_port);
    // The inner client first, then the server (waiting for its task).
    ~ILocalPresentClient() override;

    void sync_lists(const NameVector& jump, const NameVector& move, const NameVector& slowmo) override;
    void sync_jump_and_slowmo(const NameVector& jump, const NameVector& slowmo) override;
    void sync_with_windows(const NameVector& windows, const NameVector& jump, const NameVector& move,
                           const NameVector& slowmo) override;
    void reserved_3() override {}
    std::deque<CurrentControl> take_controls() override;
    std::deque<WinControl> take_win_controls() override;
    std::string browser_text() override;
    std::string connection_problem() override;

    std::uint16_t server_port() const { return server_ctrl.port(); }
    const network::HttpServer& server() const { return server_ctrl.server_ref(); }

    class ServerCtrller {
    public:
        ServerCtrller(const HostInfo& models_host, std::uint16_t port);
        // Stops the server, waits for its task, then closes the listening socket.
        ~ServerCtrller();
        ServerCtrller(const ServerCtrller&) = delete;
        ServerCtrller& operator=(const ServerCtrller&) = delete;
        std::uint16_t port() const { return server->port(); }
        const network::HttpServer& server_ref() const { return *server; }

    private:
        void init();

        std::unique_ptr<network::HttpServer> server;
        std::future<void> run_task;
    };

private:
    ServerCtrller server_ctrl;
    std::unique_ptr<PresentClient> client;
};

}  // namespace impl

}  // namespace velmar::pres_client
