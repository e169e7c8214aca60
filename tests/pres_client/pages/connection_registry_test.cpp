/*
 * Exercises the connection registry with random ids, the caps on queues and uploads, and the
 * splitting of request targets. Connections expire on a replaceable clock, and the bytes of their
 * uploads are charged to a budget the registry shares between them, so expiry gives back both the
 * slot and the bytes. An accessor works on one store and, when given one, on a budget; its add
 * calls report a refusal through their result instead of throwing.
 */
#include "pres_client/pages/connection_registry.hpp"
#include "pres_client/common/target_path.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace velmar::pres_client;

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

struct FakeClock {
    std::int64_t now = 1000 * kSecond;
    ConnectionRegistry::Clock clock() {
        // The lambda reads now through a pointer to this object, so moving the time forward
        // reaches the registry at once. The clock has to be declared before the registry and
        // outlive it.
        return [this] { return now; };
    }
};

}  // namespace

TEST(ConnectionRegistry, IdsAreRandomAndMatchOnlyWhole) {
    ConnectionRegistry registry;
    std::set<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        const auto id = registry.new_connection();
        ASSERT_TRUE(id);
        // An id is 32 lowercase hex digits, and it is matched as text: no number is read out of
        // it, so a prefix or an extra blank is a different id.
        EXPECT_EQ(id->size(), 32u);
        EXPECT_EQ(id->find_first_not_of("0123456789abcdef"), std::string::npos) << *id;
        EXPECT_EQ(registry.store(*id).id_text, *id);
        ids.insert(*id);
    }
    EXPECT_EQ(ids.size(), 3u);
    const std::string id = *ids.begin();
    // Counting, prefixes and near misses name nothing.
    for (const std::string guess : {std::string("1"), std::string("0"), id.substr(0, 31), id + "x", " " + id,
                                    std::string(32, '0')})
        EXPECT_FALSE(registry.has(guess)) << guess;
    EXPECT_TRUE(registry.has(id));
    EXPECT_THROW(registry.store("1"), std::out_of_range);
    // Dropping the first character leaves 31 digits, which name nothing, so the accessor throws
    // just as store() does for an unknown id.
    EXPECT_THROW(registry.accessor(id.substr(1)), std::out_of_range);
}

TEST(ConnectionRegistry, IdleConnectionsAreDroppedWithTheirQueuesAndMakeRoom) {
    FakeClock time;
    ConnectionRegistry registry(time.clock());
    const auto idle = *registry.new_connection();
    const auto touched = *registry.new_connection();
    registry.accessor(idle)->add_current_control({1, "jump_A"});
    ASSERT_TRUE(registry.accessor(idle)->add_uploaded_asset(std::make_unique<UploadedAsset>(UploadedAsset{"i", "p", "png"})));
    // 1 + 1 + 3 bytes: the image name and the package name are charged along with the picture.
    EXPECT_EQ(registry.upload_budget().used, 5u);
    time.now += 2 * kSecond;
    registry.store(touched);  // used 2 s after the idle one
    time.now += 899 * kSecond;  // idle: 901 s, touched: 899 s
    EXPECT_TRUE(registry.has(touched));
    EXPECT_FALSE(registry.has(idle));
    EXPECT_EQ(registry.upload_budget().used, 0u);  // its uploads go with it
    time.now += 2 * kSecond;
    EXPECT_FALSE(registry.has("99"));  // any has() drops what expired
    // The last use was 901 s ago. The has() call in between did not renew it, so asking about a
    // connection does not keep it alive.
    EXPECT_FALSE(registry.has(touched));

    // Past the cap no connection opens, until one has gone idle.
    std::vector<std::string> open;
    while (auto id = registry.new_connection()) open.push_back(*id);
    // Both earlier connections have expired by now, so the full cap is free, and the loop stops at
    // the first empty result.
    EXPECT_EQ(open.size(), ConnectionRegistry::max_connections);
    EXPECT_FALSE(registry.new_connection());
    EXPECT_TRUE(registry.has(open.front()));  // the live ones keep working
    time.now += 901 * kSecond;
    // Opening a connection first drops the expired ones, here the whole cap, which is why the
    // count afterwards is 1.
    EXPECT_TRUE(registry.new_connection());
    EXPECT_EQ(registry.size(), 1u);
}

TEST(RemoteStore, QueuesAndUploadsRefusePastTheirCaps) {
    RemoteStore store;
    // 3 MiB is 3145728 bytes. A thumbnail below costs 3 + 3 + 1000000 = 1000006, so three take
    // 3000018 and a fourth would need 4000024.
    UploadBudget budget{.limit = 3 * 1024 * 1024};
    Accessor access(store, &budget);
    for (std::size_t i = 0; i < max_queued_items; ++i) {
        ASSERT_TRUE(access.add_current_control({static_cast<std::int32_t>(i), "jump_A"}));
        ASSERT_TRUE(access.add_win_control("Main", "Next"));
    }
    EXPECT_FALSE(access.add_current_control({99, "jump_late"}));
    EXPECT_FALSE(access.add_win_control("Main", "late"));
    EXPECT_EQ(store.current_controls.size(), max_queued_items);
    // A refused item is not stored and pushes nothing out: the last accepted one is still at the
    // back.
    EXPECT_EQ(store.current_controls.back().index, static_cast<std::int32_t>(max_queued_items - 1));
    access.pop_current_control();  // the desktop's poll makes room again
    EXPECT_TRUE(access.add_current_control({100, "jump_B"}));

    // 1 MB thumbnails: the shared budget refuses the fourth; a second connection finds it spent.
    const auto megabyte = [] { return std::make_unique<UploadedAsset>(UploadedAsset{"img", "pkg", std::string(1000000, 'p')}); };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(access.add_uploaded_asset(megabyte())) << i;
    EXPECT_FALSE(access.add_uploaded_asset(megabyte()));
    RemoteStore other;
    // The other store is empty, so this refusal can come only from the budget that both accessors
    // point to.
    EXPECT_FALSE(Accessor(other, &budget).add_uploaded_asset(megabyte()));
    EXPECT_EQ(store.uploaded_assets.size(), 3u);
    EXPECT_TRUE(other.uploaded_assets.empty());

    // Without a shared budget a connection still stops at its own byte and count caps.
    RemoteStore alone;
    Accessor own(alone);
    std::size_t taken = 0;
    while (own.add_uploaded_asset(megabyte())) ++taken;
    // Integer division gives the number of whole uploads of 1000006 bytes that fit under the
    // connection's byte cap.
    EXPECT_EQ(taken, max_upload_bytes_per_connection / 1000006);
    RemoteStore many;
    Accessor small(many);
    taken = 0;
    while (small.add_uploaded_asset(std::make_unique<UploadedAsset>(UploadedAsset{"i", "p", "x"}))) ++taken;
    // At 3 bytes an upload, the count cap is reached long before the byte cap.
    EXPECT_EQ(taken, max_uploads_per_connection);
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
    // Setting the lists without windows also clears the windows set before, so nothing of the
    // earlier call is left.
    access.set_lists({"b", "c"}, {}, {});
    const ListsSnapshot lists = access.get_lists();
    EXPECT_TRUE(lists.windows.empty());
    EXPECT_EQ(lists.jump, (NameList{"b", "c"}));
    EXPECT_TRUE(lists.move.empty() && lists.slowmo.empty());

    // The length is given because the data ends in a zero byte, which must survive storage like
    // the others.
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
    const Case cases[] = {
        {"/7/Local_3D_Import", "7", "/Local_3D_Import"},
        {"/7/a/b/", "7", "/a/b/"},
        {"/7/", "7", "/"},
        {"/7", "7", ""},
        {"//7//x", "7", "/x"},
        {"/", std::nullopt, "/"},
        {"", std::nullopt, ""},
        {"7/x", "7", "x"},
        {"x", "x", ""},
        {"/7/vosk/get_user_list?a=b/c", "7", "/vosk/get_user_list?a=b/c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first_segment(c.target), c.first) << c.target;
        EXPECT_EQ(cut_first_segment(c.target), c.rest) << c.target;
    }
}
