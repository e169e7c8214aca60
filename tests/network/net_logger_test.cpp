#include "network/net_logger.hpp"
#include "network/network_context.hpp"

#include "support/capture_sink.hpp"

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <thread>

using velmar::network::get_net_logger;
using velmar::network::setup_net_logger;
using velmar::network::client::NetworkContext;

TEST(NetLogger, FallbackThenSetupKeepsTheExistingLogger) {
    spdlog::drop("VelmarNet");
    auto first = get_net_logger();
    ASSERT_EQ(first->name(), "VelmarNet");
    EXPECT_EQ(spdlog::get("VelmarNet"), first);
    EXPECT_EQ(first->sinks().size(), 1u);  // the console fallback
    EXPECT_EQ(get_net_logger(), first);

    auto other = std::make_shared<spdlog::sinks::null_sink_mt>();
    EXPECT_EQ(setup_net_logger({other}), first);
    EXPECT_NE(first->sinks().front(), other);

    spdlog::drop("VelmarNet");
    auto over_sinks = setup_net_logger({other});
    ASSERT_EQ(over_sinks->sinks().size(), 1u);
    EXPECT_EQ(over_sinks->sinks().front(), other);
    EXPECT_EQ(over_sinks->level(), spdlog::level::info);
    EXPECT_EQ(get_net_logger(), over_sinks);
    spdlog::drop("VelmarNet");
}

TEST(NetworkContext, LogsItsLifeAndStopsItsTask) {
    velmar::test::ScopedCapture cap("VelmarNet");
    {
        NetworkContext idle;
    }
    EXPECT_TRUE(cap.contains("Context initiated", spdlog::level::info));
    EXPECT_TRUE(cap.contains("Context ending", spdlog::level::info));
    EXPECT_FALSE(cap.contains("Context starting"));

    std::atomic<bool> ran{false};
    const auto begin = std::chrono::steady_clock::now();
    {
        NetworkContext started;
        started.start();
        boost::asio::post(started.io_context(), [&] { ran = true; });
        for (int i = 0; i < 200 && !ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ran);  // the background task ran the posted work, and the destructor waited for it
    EXPECT_TRUE(cap.contains("Context starting", spdlog::level::info));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
}
