#pragma once
// Http_Impl: IHttpClient over an owned HClient of one stream policy.
#include "network/h_client.hpp"

namespace velmar::network::client {

template <class Client>
class Http_Impl final : public IHttpClient {
public:
    explicit Http_Impl(std::unique_ptr<Client> client) : client_(std::move(client)) {}

    void send(const HttpRequest& request, HttpResponse& response) override { client_->send(request, response); }
    std::string get(std::string_view target) override { return client_->get(target); }
    std::string post(std::string_view target, const nlohmann::json& body) override { return client_->post(target, body); }
    std::string post(std::string_view target, std::string_view body) override { return client_->post(target, body); }
    std::string put(std::string_view target, const nlohmann::json& body) override { return client_->put(target, body); }
    std::string put(std::string_view target, std::string_view body) override { return client_->put(target, body); }
    std::string del(std::string_view target, const nlohmann::json& body) override { return client_->del(target, body); }
    std::string del(std::string_view target, std::string_view body) override { return client_->del(target, body); }
    bool download(std::string_view target, const ChunkCallback& on_chunk) override {
        return client_->download(target, on_chunk);
    }
    unsigned last_status() const override { return client_->last_status(); }

private:
    std::unique_ptr<Client> client_;
};

}  // namespace velmar::network::client
