/*
 * Runs the HTTP client against scripted loopback peers and checks both directions: the exact bytes
 * a request puts on the wire, and what a canned reply turns into for the caller. A test starts a
 * ScriptedServer first, because the factory connects while it makes the client and so needs a live
 * port. The client is declared after its NetworkContext and is therefore destroyed before it.
 * Network failures do not throw here: they show as a null client, an empty string, false or an
 * untouched response, and a ScopedCapture on the log tells the causes apart.
 */
#include "network/http_client.hpp"
#include "network/network_context.hpp"

#include "loopback.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace velmar::network::client;
using velmar::test::ScriptedServer;
using std::chrono::milliseconds;

namespace {

// Keeps the fields as an ordered list, not a map, so that comparing two lists also catches a
// changed order, a duplicate or an extra field.
struct SentRequest {
    std::string request_line;
    std::vector<std::string> fields;  // "Name: value", in wire order
    std::string body;
};

// Needs a raw request with a complete header. For "GET /g HTTP/1.1\r\nHost: a\r\n\r\n" pos starts
// at 15 and end is 24; the loop takes the 7 characters from 17, moves pos to 24 and stops.
SentRequest parse_sent(const std::string& raw) {
    SentRequest out;
    const auto end = raw.find("\r\n\r\n");
    std::size_t pos = raw.find("\r\n");
    out.request_line = raw.substr(0, pos);
    // Without fields the first line break is already the start of the blank line, so pos equals
    // end and the loop does not run.
    while (pos < end) {
        const std::size_t next = raw.find("\r\n", pos + 2);
        out.fields.push_back(raw.substr(pos + 2, next - pos - 2));
        pos = next;
    }
    out.body = raw.substr(end + 4);
    return out;
}

// The length is taken from the body itself, so the reply is complete for a body of any size, an
// empty one included.
std::string ok_reply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// StringBodiesAreCappedBeforeTheyAreRead depends on these 1000 ms: its 900 ms bound must stay
// below them.
const ClientTimeouts kShort{milliseconds(1000), milliseconds(1000)};

// Plain HTTP/1.1 (false is no TLS, 11 is the version). The result is null when the connection
// fails, hence the ASSERT_TRUE before a client is used.
std::unique_ptr<IHttpClient> plain_client(NetworkContext& ctx, std::uint16_t port,
                                          std::optional<std::string> auth = std::nullopt,
                                          ClientTimeouts timeouts = kShort) {
    return create_http_client(ctx, "127.0.0.1", std::to_string(port), false, 11, auth, timeouts);
}

}  // namespace

// Each case gets its own peer and client, so the peer's record holds just the request of that
// case.
TEST(HttpClient, RequestsCarryTheirFieldsInOrder) {
    using Op = std::function<void(IHttpClient&)>;
    using nlohmann::json;
    // The first entry of fields must be the Host field, since the loop appends the port to the
    // front entry.
    struct Case {
        const char* name;
        Op op;
        std::string line;
        std::vector<std::string> fields;
        std::string body;
    };
    // The User-Agent value has the form of Beast's version string, so moving to another Boost can
    // change the expected text.
    const std::string ua = "User-Agent: Boost.Beast/345", host = "Host: 127.0.0.1", auth = "Authorization: Bearer t",
                      cj = "Content-Type: application/json";
    // An empty body is not treated alike by the methods: POST still sends "Content-Length: 0",
    // while DELETE with null, {}, [] or empty text sends no length at all. The place of
    // Content-Type differs too: before User-Agent for POST and PUT, after Authorization for
    // DELETE.
    const Case cases[] = {
        {"get", [](IHttpClient& c) { c.get("/g?q=1"); }, "GET /g?q=1 HTTP/1.1", {host, ua, auth}, ""},
        {"post json", [](IHttpClient& c) { c.post("/p", json{{"a", 1}}); }, "POST /p HTTP/1.1",
         {host, cj, ua, auth, "Content-Length: 7"}, R"({"a":1})"},
        {"post empty text", [](IHttpClient& c) { c.post("/p", std::string_view()); }, "POST /p HTTP/1.1",
         {host, ua, auth, "Content-Length: 0"}, ""},
        {"put text", [](IHttpClient& c) { c.put("/u", std::string_view("xyz")); }, "PUT /u HTTP/1.1",
         {host, ua, auth, "Content-Length: 3"}, "xyz"},
        {"put json", [](IHttpClient& c) { c.put("/u", json::array({1})); }, "PUT /u HTTP/1.1",
         {host, cj, ua, auth, "Content-Length: 3"}, "[1]"},
        {"delete null", [](IHttpClient& c) { c.del("/d", json()); }, "DELETE /d HTTP/1.1", {host, ua, auth}, ""},
        {"delete {}", [](IHttpClient& c) { c.del("/d", json::object()); }, "DELETE /d HTTP/1.1", {host, ua, auth}, ""},
        {"delete []", [](IHttpClient& c) { c.del("/d", json::array()); }, "DELETE /d HTTP/1.1", {host, ua, auth}, ""},
        {"delete json", [](IHttpClient& c) { c.del("/d", json{{"k", "v"}}); }, "DELETE /d HTTP/1.1",
         {host, ua, auth, cj, "Content-Length: 9"}, R"({"k":"v"})"},
        {"delete empty text", [](IHttpClient& c) { c.del("/d", std::string_view()); }, "DELETE /d HTTP/1.1",
         {host, ua, auth}, ""},
        {"delete text", [](IHttpClient& c) { c.del("/d", std::string_view("t")); }, "DELETE /d HTTP/1.1",
         {host, ua, auth, "Content-Length: 1"}, "t"},
        {"download", [](IHttpClient& c) { c.download("/f", [](auto&, auto) {}); }, "GET /f HTTP/1.1",
         {host, ua, auth}, ""},
    };
    for (const Case& c : cases) {
        ScriptedServer server(ok_reply("r"));
        NetworkContext ctx;
        auto client = plain_client(ctx, server.port(), "Bearer t");
        ASSERT_TRUE(client);
        c.op(*client);
        auto sent = server.requests();
        // One call must give exactly one request, without a retry; stopping here also guards the
        // sent[0] below.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        SentRequest req = parse_sent(sent[0]);
        EXPECT_EQ(req.request_line, c.line) << c.name;
        // The port is not the scheme's default, so the Host field names it.
        std::vector<std::string> fields = c.fields;
        // The port is known only once the peer exists, so the table cannot hold it.
        fields.front() += ":" + std::to_string(server.port());
        EXPECT_EQ(req.fields, fields) << c.name;
        EXPECT_EQ(req.body, c.body) << c.name;
    }
}

// Unlike get or post, send adds nothing of its own: the client holds a token, yet the wire shows
// no Authorization, Host or User-Agent field.
TEST(HttpClient, SendPassesTheRequestUnchangedAndFillsTheResponse) {
    ScriptedServer server("HTTP/1.1 201 Created\r\nX-Id: 9\r\nContent-Length: 2\r\n\r\nok");
    NetworkContext ctx;
    auto client = plain_client(ctx, server.port(), "Bearer t");
    ASSERT_TRUE(client);
    // Version 10 is HTTP/1.0, different from the client's 11, so a version overwritten on the way
    // would show in the request line.
    HttpRequest req{boost::beast::http::verb::put, "/raw", 10};
    req.set("X-Mine", "1");
    HttpResponse res;
    client->send(req, res);
    EXPECT_EQ(res.result_int(), 201u);
    EXPECT_EQ(res["X-Id"], "9");
    EXPECT_EQ(res.body(), "ok");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "PUT /raw HTTP/1.0\r\nX-Mine: 1\r\n\r\n");
}

TEST(HttpClient, StatusIsReportedAndErrorBodiesKept) {
    ScriptedServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 17\r\n\r\n{\"error\":\"none\"}\n");
    NetworkContext ctx;
    auto client = plain_client(ctx, server.port());
    ASSERT_TRUE(client);
    // Zero means that no response has been read yet.
    EXPECT_EQ(client->last_status(), 0u);
    EXPECT_EQ(client->get("/x"), "{\"error\":\"none\"}\n");
    EXPECT_EQ(client->last_status(), 404u);

    // Capturing starts after the get, so the messages checked below can only come from the
    // download.
    velmar::test::ScopedCapture cap("VelmarNet");
    int calls = 0;
    EXPECT_FALSE(client->download("/x", [&](auto&, auto) { ++calls; }));  // an error page is no download
    EXPECT_TRUE(cap.contains("Content Length 17", spdlog::level::debug));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cap.contains("H Client Error HTTP status 404", spdlog::level::err));
}

// `mib` chunks of 1 MiB each, the i-th filled with 'a' + i % 26.
std::string chunked_reply(int mib) {
    std::string s = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal: 100000 is 1048576 bytes, 1 MiB. The letter changes with each
    // chunk, so a lost or swapped one is noticed; chunk 27 is filled with 'b'. The zero-size chunk
    // added at the end marks the body as complete.
    for (int i = 0; i < mib; ++i) s += "100000\r\n" + std::string(1024 * 1024, char('a' + i % 26)) + "\r\n";
    return s + "0\r\n\r\n";
}

// Sends each broken reply through get, download and send, which report the same failure in three
// ways: an empty string, false, and a response left as it was.
TEST(HttpClient, IncompleteResponsesAreErrors) {
    const std::string replies[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort",       // truncated body
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",  // truncated chunk
        "garbage\r\n\r\n",                                              // no status line
        "HTTP/1.1 200 OK\r\nX: " + std::string(9000, 'h') + "\r\n\r\n",  // header over 8 KiB
    };
    for (const std::string& reply : replies) {
        velmar::test::ScopedCapture cap("VelmarNet");
        ScriptedServer server(reply);
        NetworkContext ctx;
        auto client = plain_client(ctx, server.port());
        ASSERT_TRUE(client);
        EXPECT_EQ(client->get("/x"), "") << reply.substr(0, 50);
        // What arrived before the end may have been handed on; the result says it is not the whole.
        std::uint64_t delivered = 0;
        EXPECT_FALSE(client->download("/x", [&](const h_client::ChunckInfo& info, auto) { delivered = info.received_bytes; }));
        // The most body any of these replies holds is the 5 bytes of "short"; the broken chunk
        // holds 2.
        EXPECT_LE(delivered, 5u);
        HttpResponse res;
        // Status 202 and the body "before" occur in none of the replies, so a response filled in
        // part before the error would be seen.
        res.result(boost::beast::http::status::accepted);
        res.body() = "before";
        client->send(HttpRequest{boost::beast::http::verb::get, "/x", 11}, res);
        EXPECT_EQ(res.body(), "before");
        EXPECT_EQ(res.result_int(), 202u);
        EXPECT_TRUE(cap.contains("H Client Error", spdlog::level::err));
    }
}

TEST(HttpClient, DownloadHandsOverChunks) {
    // total is the announced length, 0 when the reply is chunked. A false several_calls leaves the
    // number of calls unchecked; it does not demand a single one.
    struct Case {
        std::string reply;
        std::uint64_t body_size;
        std::uint64_t total;
        bool several_calls;
    };
    // 9000000 bytes lie above Beast's default response limit of 8 MiB (8388608), so a download
    // parser left at that default would fail this case.
    const std::string big(9'000'000, 'd');
    const Case cases[] = {
        {ok_reply(std::string(1000, 'k')), 1000, 1000, false},
        {ok_reply(""), 0, 0, false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", 5, 0, false},
        {ok_reply(big), big.size(), big.size(), true},
        {chunked_reply(40), 40u << 20, 0, true},  // unannounced and long: streamed, not refused
    };
    for (const Case& c : cases) {
        ScriptedServer server(c.reply);
        NetworkContext ctx;
        auto client = plain_client(ctx, server.port());
        ASSERT_TRUE(client);
        std::vector<h_client::ChunckInfo> infos;
        std::uint64_t bytes = 0;
        std::string body;  // what arrived, to compare with what was sent
        ASSERT_TRUE(client->download("/f", [&](const h_client::ChunckInfo& info, std::string_view chunk) {
            EXPECT_EQ(info.chunk_bytes, chunk.size());
            bytes += chunk.size();
            body.append(chunk);
            infos.push_back(info);
        }));
        // A chunked reply has size lines between its data, so its raw text cannot be compared with
        // the body; the empty string skips that comparison.
        const std::string sent = c.reply.find("chunked") == std::string::npos
                                     ? c.reply.substr(c.reply.find("\r\n\r\n") + 4)
                                     : std::string();
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both megabyte strings on a
        // mismatch.
        if (!sent.empty()) EXPECT_TRUE(body == sent);
        // Looks at the first byte of each MiB of the long chunked body. For bodies under 1 MiB the
        // shift gives 0 and nothing is checked here.
        for (std::size_t mib = 0; c.total == 0 && mib < c.body_size >> 20; ++mib)
            ASSERT_EQ(body[mib << 20], char('a' + mib % 26)) << mib;
        // Even an empty body must bring at least one call; front() and back() below rely on it.
        ASSERT_FALSE(infos.empty());
        // Pieces go on as they arrive; a long body never comes in one.
        if (c.several_calls) EXPECT_GT(infos.size(), 1u);
        EXPECT_EQ(bytes, c.body_size);
        EXPECT_EQ(infos.back().received_bytes, c.body_size);
        // received_bytes is a running sum that includes the current piece: pieces of 3 and 2 bytes
        // report 3 and then 5.
        for (std::size_t i = 1; i < infos.size(); ++i)
            EXPECT_EQ(infos[i].received_bytes, infos[i - 1].received_bytes + infos[i].chunk_bytes);
        EXPECT_EQ(infos.front().total_bytes, c.total);
        // The 40 MiB body must also come back as a string, so the cap on string bodies has to lie
        // above that size.
        EXPECT_EQ(client->get("/f").size(), c.body_size);
    }
    // An empty callback is an error of the caller, not of the network, so the exception gets out
    // instead of turning into false.
    EXPECT_THROW(
        {
            ScriptedServer server(ok_reply("x"));
            NetworkContext ctx;
            auto client = plain_client(ctx, server.port());
            client->download("/f", ChunkCallback());
        },
        std::bad_function_call);
}

TEST(HttpClient, StringBodiesAreCappedBeforeTheyAreRead) {
    // A 1 GiB announcement is refused at the header, at once, not after reading or reserving it.
    velmar::test::ScopedCapture cap("VelmarNet");
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\nabc", false);
    NetworkContext ctx;
    auto client = plain_client(ctx, server.port());
    ASSERT_TRUE(client);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(client->get("/x"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, milliseconds(900));  // not the read deadline
    // Other failures give an empty string as well; only this message shows that the limit was the
    // cause.
    EXPECT_TRUE(cap.contains("H Client Error body limit exceeded", spdlog::level::err));
}

TEST(HttpClient, SilentServerFailsAtTheDeadline) {
    // With an empty script the peer holds the connection and never answers.
    ScriptedServer silent("");
    NetworkContext ctx;
    velmar::test::ScopedCapture cap("VelmarNet");
    const ClientTimeouts timeouts{milliseconds(500), milliseconds(500)};
    auto client = plain_client(ctx, silent.port(), std::nullopt, timeouts);  // TCP connects: the backlog accepts
    ASSERT_TRUE(client);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(client->get("/x"), "");
    EXPECT_FALSE(client->download("/x", [](auto&, auto) {}));
    auto waited = std::chrono::steady_clock::now() - begin;
    // The get and the download each wait out their own 500 ms, about 1000 ms together; 900 leaves
    // some slack for the timers.
    EXPECT_GE(waited, milliseconds(900));
    EXPECT_LT(waited, milliseconds(2500));
    EXPECT_TRUE(cap.contains("H Client Error The socket was closed due to a timeout", spdlog::level::err));

    // The clock starts anew so that the handshake is measured alone, against a single 500 ms
    // deadline.
    begin = std::chrono::steady_clock::now();
    auto tls = create_http_client(ctx, "127.0.0.1", std::to_string(silent.port()), true, 11, std::nullopt, timeouts);
    EXPECT_FALSE(tls);  // the handshake never completes
    EXPECT_LT(std::chrono::steady_clock::now() - begin, milliseconds(1500));
    // The text starts at the quote that ends the exception's message, so the wording of that
    // message is not pinned.
    EXPECT_TRUE(cap.contains("' on Connecting Https to Server 127.0.0.1:" + std::to_string(silent.port()),
                             spdlog::level::err));
}

TEST(HttpClient, FactoryGivesNothingWhereNobodyListens) {
    // A peer that lives only in this block yields a port that was just free to bind and has no
    // listener afterwards. The number must be read before the peer is gone.
    std::uint16_t port = 0;
    {
        ScriptedServer gone("x");
        port = gone.port();
    }
    velmar::test::ScopedCapture cap("VelmarNet");
    NetworkContext ctx;
    EXPECT_FALSE(plain_client(ctx, port));
    EXPECT_TRUE(cap.contains("Excpetion ' connect: Connection refused", spdlog::level::err));
    EXPECT_TRUE(cap.contains("on Connecting Http to Server 127.0.0.1:" + std::to_string(port), spdlog::level::err));
}
