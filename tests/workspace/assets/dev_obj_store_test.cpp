/*
 * Checks how UniqueIndexStore ties one key to one position, using two small stores built on it:
 * one with fixed keys and one whose keys can change after insertion. Since the key decides
 * identity, many look-ups pass a freshly made item with the wanted id instead of the stored
 * pointer. Adds and removals are also compared with a plain vector that acts as the model. A small
 * writer at the end turns the result of index_of into JSON entries.
 */
#include "workspace/assets/dev_obj_store.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::workspace {
namespace {

struct Item {
    std::uint32_t id;
};
using ItemPtr = std::shared_ptr<Item>;

// Ids never change: look-ups go through the store's key index.
class ItemStore final : public UniqueIndexStore<ItemPtr> {
public:
    std::uint64_t key_of(const ItemPtr& item) const override { return item->id; }
    bool keys_fixed() const override { return true; }
};

// Weak references whose key falls to 0 once the owner is gone, as materials do.
using WeakItem = std::weak_ptr<Item>;
class WeakStore final : public UniqueIndexStore<WeakItem> {
public:
    // lock() keeps the item alive while its id is read. An item with id 0 would look the same as
    // an expired reference, so the test uses ids from 1 up.
    std::uint64_t key_of(const WeakItem& item) const override {
        const auto locked = item.lock();
        return locked ? locked->id : 0U;
    }
};

ItemPtr item(std::uint32_t id) { return std::make_shared<Item>(Item{id}); }

TEST(UniqueIndexStore, KeyDecidesIdentityNotAddress) {
    ItemStore store;
    const auto a = item(7);
    store.add(a);
    store.add(a);
    // A different object with id 7 is a duplicate too, and the first one stays, so get(0) still
    // returns a.
    store.add(item(7));
    ASSERT_EQ(store.size(), 1U);
    EXPECT_EQ(store.get(0), a);
    EXPECT_EQ(store.index_of(item(7)), 0U);
    EXPECT_FALSE(store.index_of(item(8)).has_value());
}

TEST(UniqueIndexStore, RemoveClosesUpIndices) {
    ItemStore store;
    for (std::uint32_t id : {1U, 2U, 3U}) store.add(item(id));
    EXPECT_EQ(store.remove_key(2), 1U);
    EXPECT_EQ(store.remove_key(2), 0U);
    ASSERT_EQ(store.size(), 2U);
    // With 2 gone the order is 1, 3, so id 3 has moved from index 2 to 1.
    EXPECT_EQ(store.index_of(item(3)), 1U);
    EXPECT_EQ(store.remove(item(1)), 1U);
    EXPECT_EQ(store.items().front()->id, 3U);
    store.clear();
    EXPECT_EQ(store.size(), 0U);
    EXPECT_TRUE(store.items().empty());
}

TEST(UniqueIndexStore, IndexAgreesWithThePositionsThroughAddsAndRemovals) {
    // Ids repeat (dropped as duplicates) and removals close up the positions after them.
    ItemStore store;
    std::vector<std::uint32_t> model;
    // A failed ASSERT_EQ leaves just this lambda, so the outer loop goes on with the next n.
    // Probing ids 0 to 39 covers absent ids as well as stored ones.
    auto agree = [&] {
        ASSERT_EQ(store.size(), model.size());
        for (std::uint32_t id = 0; id < 40; ++id) {
            const auto at = std::find(model.begin(), model.end(), id);
            const auto expected = at == model.end() ? std::optional<std::uint32_t>()
                                                    : std::optional<std::uint32_t>(at - model.begin());
            EXPECT_EQ(store.index_of(item(id)), expected) << id;
        }
    };
    for (std::uint32_t n = 0; n < 60; ++n) {
        // 7 and 40 share no factor, so n = 0 to 39 gives each id once and repeats start at n = 40.
        const std::uint32_t id = (n * 7) % 40;
        store.add(item(id));
        if (std::find(model.begin(), model.end(), id) == model.end()) model.push_back(id);
        if (n % 9 == 8) {
            // At n = 8 the model is 0, 7, 14, 21, 28, 35, 2, 9, 16, so the middle entry 28 goes
            // and the four ids after it move down by one. Id 28 comes round again at n = 44 and is
            // then appended as new.
            const std::uint32_t gone = model[model.size() / 2];
            EXPECT_EQ(store.remove_key(gone), 1U);
            model.erase(std::find(model.begin(), model.end(), gone));
        }
        agree();
    }
}

TEST(UniqueIndexStore, GetPastEndThrows) {
    ItemStore store;
    store.add(item(1));
    try {
        store.get(1);
        FAIL() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    EXPECT_EQ(store.size(), 1U);
}

TEST(UniqueIndexStore, ExpiredReferencesShareKeyZero) {
    WeakStore store;
    auto live = item(5);
    {
        auto first = item(1);
        auto second = item(2);
        // The items are alive here with keys 1, 2 and 5, so none of them is dropped as a
        // duplicate.
        store.add(first);
        store.add(second);
        store.add(live);
    }
    // Both dead references now have key 0: the first is found, and removing removes both.
    EXPECT_EQ(store.index_of(WeakItem{}), 0U);
    EXPECT_TRUE(store.get(1).expired());
    // Another empty reference has key 0 as well, so it counts as a duplicate and the size stays 3.
    store.add(WeakItem{});
    EXPECT_EQ(store.size(), 3U);
    EXPECT_EQ(store.remove(WeakItem{}), 2U);
    EXPECT_EQ(store.index_of(live), 0U);
}

// Writes an item's index in the store under a key, or nothing when the store lacks the item.
template <class T>
class StoreIndexWriter {
public:
    // Keeps references to both arguments, so the store and the JSON object must outlive the
    // writer.
    StoreIndexWriter(IDevObjStore<T>& store, nlohmann::json& object) : store_(store), object_(object) {}
    void operator()(const std::string& key, const T& item) const {
        // The condition tests whether an index exists, not its value, so index 0 is written too.
        if (const auto index = store_.index_of(item)) object_[key] = *index;
    }

private:
    IDevObjStore<T>& store_;
    nlohmann::json& object_;
};

template <class T>
StoreIndexWriter<T> write_store_index(IDevObjStore<T>& store, nlohmann::json& object) {
    return StoreIndexWriter<T>(store, object);
}

TEST(UniqueIndexStore, StoreIndexWriterSkipsMissingItems) {
    ItemStore store;
    store.add(item(4));
    store.add(item(9));
    nlohmann::json object = nlohmann::json::object();
    const auto write = write_store_index<ItemPtr>(store, object);
    write("texture", item(9));
    write("sampler", item(10));
    EXPECT_EQ(object, nlohmann::json({{"texture", 1}}));
    // JSON equality treats signed 1 and unsigned 1 as equal, so the stored number type needs its
    // own check.
    EXPECT_TRUE(object["texture"].is_number_unsigned());
}

}  // namespace
}  // namespace velmar::workspace
