#include "engine/core/owner_slot.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using velmar::engine::install_into_slot;
using velmar::engine::release_slot;

namespace {

// Records, at its destruction, what the slot held at that moment.
struct Occupant {
    std::string name;
    std::unique_ptr<Occupant>* slot;
    std::vector<std::string>* journal;
    ~Occupant() {
        const std::string seen = (slot && *slot) ? (*slot)->name : "empty";
        journal->push_back(name + " destroyed, slot " + seen);
    }
};

}  // namespace

TEST(OwnerSlot, ExchangeOrder) {
    std::vector<std::string> journal;
    std::unique_ptr<Occupant> slot;
    auto first = std::unique_ptr<Occupant>(new Occupant{"first", &slot, &journal});
    install_into_slot(slot, first);
    EXPECT_FALSE(first);
    EXPECT_EQ(slot->name, "first");

    auto second = std::unique_ptr<Occupant>(new Occupant{"second", &slot, &journal});
    install_into_slot(slot, second);
    EXPECT_FALSE(second);
    install_into_slot(slot, slot);  // into itself: nothing happens
    EXPECT_EQ(slot->name, "second");

    release_slot(slot);
    release_slot(slot);  // already empty: nothing
    EXPECT_FALSE(slot);
    const std::vector<std::string> expected{"first destroyed, slot second", "second destroyed, slot empty"};
    EXPECT_EQ(journal, expected);
}
