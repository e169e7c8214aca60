#pragma once
// nginx with a configuration of its own in a temporary folder, one worker, answering GET /ping
// on 127.0.0.1 with a fixed text body: the anchor of the HTTP benches.
#include <filesystem>
#include <string_view>

#include <sys/types.h>

namespace velmar::bench {

class NginxAnchor {
public:
    // Starts nginx and waits until it listens; throws std::runtime_error when it cannot.
    explicit NginxAnchor(std::string_view body);
    ~NginxAnchor();
    NginxAnchor(const NginxAnchor&) = delete;
    NginxAnchor& operator=(const NginxAnchor&) = delete;

    unsigned short port() const { return port_; }

private:
    void stop();

    std::filesystem::path dir_;
    unsigned short port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace velmar::bench
