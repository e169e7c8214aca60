/*
 * Exercises the connection registry, the store behind each connection and the splitting of request
 * targets. The registry hands out counting ids, reads an id text by its leading number and drops
 * connections left idle, measured on a clock the tests can replace. An accessor wraps a store's
 * queues and name lists, so tests write through it and read back through it or from the store
 * itself.
 */
#include "pres_client/connection_registry.hpp"
#include "pres_client/target_path.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace velmar::pres_client;

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

struct FakeClock {
    std::int64_t now = 1000 * kSecond;
    // The lambda holds a pointer to this object, not a copy of the time, so later changes to now
    // reach the registry. The fake clock must outlive the registry, so the test declares it first.
    ConnectionRegistry::Clock clock() {
        return [this] { return now; };
    }
};

}  // namespace

TEST(ConnectionRegistry, IdsCountFromOneAndIdTextsReadLikeAtoi) {
    ConnectionRegistry registry;
    EXPECT_EQ(registry.new_connection(), "1");
    EXPECT_EQ(registry.new_connection(), "2");
    EXPECT_EQ(registry.new_connection(), "3");
    EXPECT_EQ(registry.store("2").id_text, "2");

    // A leading blank and a sign are accepted, and reading stops at the first character that is
    // not a digit. No digits, or a value past 32 bits, gives 0, which names no connection because
    // counting starts at 1.
    const std::pair<const char*, std::int32_t> ids[] = {
        {"5", 5}, {"5abc", 5}, {" +7", 7}, {"-3", -3}, {"abc", 0}, {"", 0}, {"99999999999", 0}, {"2147483647", 2147483647},
    };
    for (const auto& [text, id] : ids) EXPECT_EQ(ConnectionRegistry::parse_id(text), id) << text;
    EXPECT_TRUE(registry.has("3xyz"));
    EXPECT_FALSE(registry.has("xyz"));
    EXPECT_FALSE(registry.has("4"));
    EXPECT_THROW(registry.store("4"), std::out_of_range);
    EXPECT_THROW(registry.accessor("0"), std::out_of_range);
}

TEST(ConnectionRegistry, IdleConnectionsAreDroppedWithTheirQueues) {
    FakeClock time;
    ConnectionRegistry registry(time.clock());
    const auto idle = registry.new_connection();
    const auto touched = registry.new_connection();
    registry.accessor(idle)->add_current_control({1, "jump_A"});
    time.now += 2 * kSecond;
    registry.store(touched);  // used 2 s after the idle one
    time.now += 899 * kSecond;  // idle: 901 s, touched: 899 s
    EXPECT_TRUE(registry.has(touched));
    EXPECT_FALSE(registry.has(idle));
    time.now += 2 * kSecond;
    EXPECT_FALSE(registry.has("99"));  // any has() drops what expired
    // Last used 901 s ago: the has() call 2 s earlier did not count as use, or the connection
    // would still be here.
    EXPECT_FALSE(registry.has(touched));
    EXPECT_EQ(registry.new_connection(), "3");  // ids are never reused
}

TEST(RemoteStore, QueuesAreFirstInFirstOutAndListsAreReplaced) {
    RemoteStore store;
    Accessor access(store);
    access.add_current_control({0, "jump_A"});
    access.add_current_control({2, "slow_B"});
    const auto first = access.pop_current_control();
    const auto second = access.pop_current_control();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->command, "jump_A");
    EXPECT_EQ(second->index, 2);
    EXPECT_FALSE(access.pop_current_control());

    access.add_win_control("Main", "Next");
    EXPECT_EQ(access.pop_win_control()->win_name, "Main");
    EXPECT_FALSE(access.pop_win_control());
    EXPECT_FALSE(access.pop_model_link());
    EXPECT_FALSE(access.pop_online_model_link());

    access.set_lists_and_windows({"a"}, {"m"}, {"s"}, {"w1", "w2"});
    EXPECT_EQ(access.get_lists().windows, (NameList{"w1", "w2"}));
    access.set_lists({"b", "c"}, {}, {});
    const ListsSnapshot lists = access.get_lists();
    EXPECT_TRUE(lists.windows.empty());
    EXPECT_EQ(lists.jump, (NameList{"b", "c"}));
    EXPECT_TRUE(lists.move.empty() && lists.slowmo.empty());

    // The explicit length keeps the trailing zero byte, which a plain C string would lose.
    const UploadedAsset asset{"img", "pkg", std::string("\x89PNG\0", 5)};
    access.add_uploaded_asset(std::make_unique<UploadedAsset>(asset));
    access.add_uploaded_asset(std::make_unique<UploadedAsset>(asset));
    ASSERT_EQ(store.uploaded_assets.size(), 2u);
    EXPECT_EQ(store.uploaded_assets[1].asset->png, asset.png);
    EXPECT_EQ(store.uploaded_assets[0].uuid.size(), 36u);
    EXPECT_NE(store.uploaded_assets[0].uuid, store.uploaded_assets[1].uuid);
}

TEST(TargetPath, FirstSegmentAndTheRest) {
    struct Case {
        const char* target;
        std::optional<std::string> first;
        const char* rest;
    };
    // A target without a segment comes back unchanged. After a single leading slash the rest keeps
    // its own, so "/7/" leaves "/", while "7/x" and "//7//x" lose one slash and leave "x" and
    // "/x".
    const Case cases[] = {
        {"/7/Local_3D_Import", "7", "/Local_3D_Import"},
        {"/7/a/b/", "7", "/a/b/"},
        {"/7/", "7", "/"},
        {"/7", "7", ""},
        {"//7//x", "7", "/x"},
        {"/", std::nullopt, "/"},
        {"", std::nullopt, ""},
        {"7/x", "7", "x"},
        {"/7/vosk/get_user_list?a=b/c", "7", "/vosk/get_user_list?a=b/c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first_segment(c.target), c.first) << c.target;
        EXPECT_EQ(cut_first_segment(c.target), c.rest) << c.target;
    }
}
