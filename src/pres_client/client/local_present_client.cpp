#include "pres_client/client/local_present_client.hpp"

#include "pres_client/pages/base_controller.hpp"

#include <stdexcept>

namespace velmar::pres_client {

namespace impl {

ILocalPresentClient::ServerCtrller::ServerCtrller(const HostInfo& models_host, std::uint16_t port) {
    auto controller = std::make_shared<BaseController>(models_host, std::nullopt);
    network::ServerOptions options;
    options.threads = BaseController::server_threads;
    server = std::make_unique<network::HttpServer>(port, controller, options);
    init();
}

void ILocalPresentClient::ServerCtrller::init() {
    run_task = std::async(std::launch::async, [raw = server.get()] { raw->run(); });
}

ILocalPresentClient::ServerCtrller::~ServerCtrller() {
    server->stop();
    if (run_task.valid()) run_task.wait();
    run_task = {};
    server.reset();
}

ILocalPresentClient::ILocalPresentClient(const ClientFactory& factory, const HostInfo& models_host, std::uint16_t port)
    : server_ctrl(models_host, port), client(factory(server_ctrl.port())) {
    if (!client) throw std::runtime_error("Presentation Client Connection Error");
}

ILocalPresentClient::~ILocalPresentClient() { client.reset(); }

void ILocalPresentClient::sync_lists(const NameVector& jump, const NameVector& move, const NameVector& slowmo) {
    client->connection().sync_lists(jump, move, slowmo);
}

void ILocalPresentClient::sync_jump_and_slowmo(const NameVector& jump, const NameVector& slowmo) {
    client->connection().sync_jump_and_slowmo(jump, slowmo);
}

void ILocalPresentClient::sync_with_windows(const NameVector& windows, const NameVector& jump, const NameVector& move,
                                            const NameVector& slowmo) {
    client->connection().sync_with_windows(windows, jump, move, slowmo);
}

std::deque<CurrentControl> ILocalPresentClient::take_controls() { return client->take_controls(); }

std::deque<WinControl> ILocalPresentClient::take_win_controls() { return client->take_win_controls(); }

std::string ILocalPresentClient::browser_text() { return client->browser_text(); }

std::string ILocalPresentClient::connection_problem() { return client->connection_problem(); }

}  // namespace impl

}  // namespace velmar::pres_client
