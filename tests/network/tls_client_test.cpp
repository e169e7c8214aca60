/*
 * Exercises the HTTPS client end to end over loopback, and the certificate re-check hook on its
 * own. Most tests start a TlsTestServer with one of the certificates TestPki wrote to disk, set
 * SSL_CERT_FILE if the test CA is to be trusted, create a client, and compare what it received
 * with what the server sent or recorded. Refusals are checked twice: no client comes back, and an
 * error appears in the captured "VelmarNet" log. The environment variable is set before a client
 * is created or a chain verified, and is scoped so that one case's trust does not reach the next.
 */
#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "network/tls_verify.hpp"

#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "test_pki.hpp"
#include "tls_test_server.hpp"

#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>

using namespace velmar::network::client;
using velmar::test::IssuedCert;
using velmar::test::ScopedEnv;
using velmar::test::TempDir;
using velmar::test::TestPki;
using velmar::test::TlsTestServer;

namespace {

// Member order matters: `pki` writes its PEM files under `dir`, so the directory is constructed
// first and destroyed after it. A test that wants the test CA trusted puts its own ScopedEnv on
// top of `no_cert_file`, and that inner one ends first.
class TlsTest : public ::testing::Test {
protected:
    TempDir dir;
    TestPki pki{dir.path()};
    // Only the system store and what a test names are trusted.
    ScopedEnv no_cert_file{"SSL_CERT_FILE", std::nullopt};
    ScopedEnv no_cert_dir{"SSL_CERT_DIR", std::nullopt};
};

// One second for each limit. The slow-sender test needs this to be well below the three seconds
// its body takes to arrive.
const ClientTimeouts kTlsShort{std::chrono::milliseconds(1000), std::chrono::milliseconds(1000)};

}  // namespace

TEST_F(TlsTest, ServerIsTrustedOnlyThroughItsCaAndForItsOwnName) {
    struct Case {
        const char* name;
        const IssuedCert* cert;
        bool trust_test_ca;
        bool accepted;
        // The default lets most rows stop after `accepted` and run against an ordinary server.
        velmar::test::TlsServerMode mode = {};
    };
    // Apart from the first row, every refused row trusts the test CA, so the refusal has to come
    // from the one property the row names. The TLS 1.3 row uses the same certificate that the
    // second row accepts, which leaves the protocol version as the only difference.
    const Case cases[] = {
        {"unknown CA", &pki.good, false, false},
        {"test CA in SSL_CERT_FILE", &pki.good, true, true},
        {"no close notify from the server", &pki.good, true, true, {.close_notify = false}},
        {"wrong host name", &pki.wrong_host, true, false},
        {"expired", &pki.expired, true, false},
        {"self-signed", &pki.self_signed, true, false},
        {"server offers only TLS 1.3", &pki.good, true, false, {.tls13_only = true}},
    };
    for (const Case& c : cases) {
        TlsTestServer server(c.cert->cert_file, c.cert->key_file, c.mode);
        // Declared inside the loop, so the variable is put back at the end of each case.
        std::optional<ScopedEnv> trust;
        if (c.trust_test_ca) trust.emplace("SSL_CERT_FILE", pki.ca_file().string());
        velmar::test::ScopedCapture cap("VelmarNet");
        NetworkContext ctx;
        auto client = create_http_client(ctx, "127.0.0.1", std::to_string(server.port()), true, 11, std::nullopt, kTlsShort);
        EXPECT_EQ(static_cast<bool>(client), c.accepted) << c.name;
        if (client) {
            EXPECT_EQ(client->get("/secure"), "tls ok");
            EXPECT_EQ(client->last_status(), 200u);
        } else {
            // The expected text ends at the colon, so it holds whichever port the system gave the
            // server.
            EXPECT_TRUE(cap.contains("' on Connecting Https to Server 127.0.0.1:", spdlog::level::err)) << c.name;
            EXPECT_TRUE(cap.contains("handshake", spdlog::level::err)) << c.name;
        }
    }
}

// The hook on its own: a chain OpenSSL cannot complete is re-checked against the system store
// plus SSL_CERT_FILE, with the same host and purpose.
TEST_F(TlsTest, RecheckAcceptsOnlyChainsTheSystemStoreOrCertFileTrusts) {
    // `ip` and `host` are alternatives: a null one leaves that check unset on the verification
    // parameters.
    struct Case {
        const char* name;
        X509* leaf;
        const char* ip;
        const char* host;
        bool trust_test_ca;
        bool peer_sends_ca;
        bool accepted;
    };
    const Case cases[] = {
        {"issuer unknown", pki.good.cert.get(), "127.0.0.1", nullptr, false, true, false},
        {"issuer in SSL_CERT_FILE", pki.good.cert.get(), "127.0.0.1", nullptr, true, true, true},
        {"host mismatch", pki.good.cert.get(), nullptr, "other.invalid", true, true, false},
        {"ip mismatch", pki.good.cert.get(), "127.0.0.2", nullptr, true, true, false},
        {"expired", pki.expired.cert.get(), "127.0.0.1", nullptr, true, true, false},
        {"self-signed", pki.self_signed.cert.get(), "127.0.0.1", nullptr, true, true, false},
        // A lone leaf whose issuer is nowhere gives "unable to verify the first certificate": final.
        {"leaf alone", pki.good.cert.get(), "127.0.0.1", nullptr, true, false, false},
    };
    for (const Case& c : cases) {
        std::optional<ScopedEnv> trust;
        if (c.trust_test_ca) trust.emplace("SSL_CERT_FILE", pki.ca_file().string());
        // With no trust anchors in the store, OpenSSL's own check cannot succeed for any row, so
        // the callback decides the result. It is installed before X509_STORE_CTX_init because the
        // context takes its callback from the store at that point.
        X509_STORE* empty = X509_STORE_new();
        X509_STORE_set_verify_cb(empty, &verify_with_system_store);
        X509_STORE_CTX* ctx = X509_STORE_CTX_new();
        STACK_OF(X509)* sent = sk_X509_new_null();
        // Pushing does not add a reference: `pki` still owns the CA, and sk_X509_free below
        // releases just the stack.
        if (c.peer_sends_ca) sk_X509_push(sent, pki.ca());
        ASSERT_EQ(X509_STORE_CTX_init(ctx, empty, c.leaf, sent), 1);
        X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_SERVER);
        // A borrowed pointer, freed together with `ctx`.
        X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
        if (c.ip) X509_VERIFY_PARAM_set1_ip_asc(param, c.ip);
        if (c.host) X509_VERIFY_PARAM_set1_host(param, c.host, 0);
        // X509_verify_cert returns 1 on success and 0 or a negative value otherwise, so comparing
        // with 1 counts internal errors as refusals.
        EXPECT_EQ(X509_verify_cert(ctx) == 1, c.accepted) << c.name << ": "
                                                          << X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx));
        // The context refers to both the store and the stack, so it goes first.
        X509_STORE_CTX_free(ctx);
        X509_STORE_free(empty);
        sk_X509_free(sent);
    }
}

// A slow server that keeps sending is read to the end: the read deadline waits for the next
// bytes, not for a whole buffer, and each piece goes on to the receiver as it arrives.
TEST_F(TlsTest, ASlowSenderIsFollowedToTheEndWithProgress) {
    ScopedEnv trust("SSL_CERT_FILE", pki.ca_file().string());
    velmar::test::TlsServerMode mode;
    // The server sends 100 bytes every 100 ms, so 3000 body bytes take 30 pieces and about three
    // seconds, three times the one-second limit.
    mode.bytes_per_second = 1000;
    const std::string body(3000, 'b');
    // The callback reads `body` by reference on the server's thread. `server` is declared later,
    // so its destructor joins that thread before `body` goes away.
    mode.reply = [&](const std::string&) { return body; };
    TlsTestServer server(pki.good.cert_file, pki.good.key_file, mode);
    NetworkContext ctx;
    auto client = create_http_client(ctx, "127.0.0.1", std::to_string(server.port()), true, 11, std::nullopt, kTlsShort);
    ASSERT_TRUE(client);
    std::vector<h_client::ChunckInfo> infos;
    std::string received;
    EXPECT_TRUE(client->download("/slow", [&](const h_client::ChunckInfo& info, std::string_view piece) {
        infos.push_back(info);
        received.append(piece);
    }));
    EXPECT_TRUE(received == body);
    EXPECT_GE(infos.size(), 3u);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.back().received_bytes, body.size());
    EXPECT_EQ(infos.front().total_bytes, body.size());
    // The first report must come before the body is complete, yet already know the full size.
    EXPECT_LT(infos.front().received_bytes, body.size());
    // The server answers one request per connection, so this second request on the same client
    // needs a new connection.
    EXPECT_TRUE(client->get("/slow") == body);
}

// Where a request goes: the Host field names a port that is not the scheme's, an IPv6 literal
// is reached between brackets, and a port no connection can use is refused with a message.
TEST_F(TlsTest, HostFieldsIpv6LiteralsAndPortsOutOfRange) {
    ScopedEnv trust("SSL_CERT_FILE", pki.ca_file().string());
    NetworkContext ctx;
    {
        TlsTestServer server(pki.good.cert_file, pki.good.key_file);
        auto client = create_http_client(ctx, "127.0.0.1", std::to_string(server.port()), true, 11, std::nullopt, kTlsShort);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->get("/h"), "tls ok");
        // Comparing the whole vector also shows that exactly one request reached the server.
        EXPECT_EQ(server.hosts(), std::vector<std::string>{"127.0.0.1:" + std::to_string(server.port())});
    }
    {
        // The same certificate serves here because it names ::1 as well as 127.0.0.1.
        TlsTestServer server(pki.good.cert_file, pki.good.key_file, {.ipv6 = true});
        auto client = create_http_client(ctx, "::1", std::to_string(server.port()), true, 11, std::nullopt, kTlsShort);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->get("/six"), "tls ok");
        EXPECT_EQ(server.hosts(), std::vector<std::string>{"[::1]:" + std::to_string(server.port())});
    }
    // 65536 is the first value past the range, and "80a" starts with a usable number but does not
    // end there. The message repeats the text as given, so the empty port leaves two spaces in
    // "Port  Out of Range".
    for (const char* port : {"99999", "0", "65536", "-1", "80a", ""}) {
        velmar::test::ScopedCapture cap("VelmarNet");
        EXPECT_FALSE(create_http_client(ctx, "127.0.0.1", port, true, 11, std::nullopt, kTlsShort)) << port;
        EXPECT_TRUE(cap.contains(std::string("Port ") + port + " Out of Range (1 to 65535)", spdlog::level::err)) << port;
    }
}
