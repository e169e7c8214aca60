#include "network/network_context.hpp"

#include "network/net_logger.hpp"

namespace velmar::network::client {

NetworkContext::NetworkContext()
    : io_context_(std::make_shared<boost::asio::io_context>()),
      work_guard_(boost::asio::make_work_guard(*io_context_)) {
    get_net_logger()->info("Context initiated");
}

NetworkContext::~NetworkContext() {
    work_guard_->reset();
    get_net_logger()->info("Context ending");
    work_guard_.reset();
    // The run task returns once the guard is gone and no work is left; a failure stays in the future.
    if (run_task_.valid()) run_task_.wait();
}

void NetworkContext::start() {
    get_net_logger()->info("Context starting");
    run_task_ = std::async(std::launch::async, [ioc = io_context_] { ioc->run(); });
}

}  // namespace velmar::network::client
