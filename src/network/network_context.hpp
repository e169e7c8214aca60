#pragma once
// The I/O context that HTTP clients are made on; it can run an event loop on a background task.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <future>
#include <memory>
#include <optional>

namespace velmar::network::client {

class NetworkContext {
public:
    NetworkContext();
    ~NetworkContext();
    NetworkContext(const NetworkContext&) = delete;
    NetworkContext& operator=(const NetworkContext&) = delete;

    // Runs the I/O context on a background task; returns at once. Call at most once.
    void start();

    boost::asio::io_context& io_context() { return *io_context_; }
    const std::shared_ptr<boost::asio::io_context>& shared_io_context() const { return io_context_; }

private:
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    std::shared_ptr<boost::asio::io_context> io_context_;
    std::future<void> run_task_;
    std::optional<WorkGuard> work_guard_;
};

}  // namespace velmar::network::client
