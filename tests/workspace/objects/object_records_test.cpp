/*
 * Checks that object records read straight from the text equal those read through the parsed
 * document. Both paths run inside outcome_of, which turns an exception into text, so that results
 * and failures can be compared alike. Texts in plain form go through both readers, other valid
 * JSON must be declined by the text reader, and broken JSON must give the same parse message.
 */
#include "workspace/objects/obj_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {
namespace {

using nlohmann::json;

// The records of an Objs document, or the message of what reading them threw.
struct Outcome {
    // Stays empty when the read threw.
    std::vector<ObjectRecord> records;
    // Stays empty when the read succeeded, which is how the two results are told apart.
    std::string error;
};

// Takes a callable that returns records. The assignment happens after read has returned, so a
// throw leaves no partial list.
template <class Read>
Outcome outcome_of(Read read) {
    Outcome outcome;
    try {
        outcome.records = read();
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    return outcome;
}

// A plain Objs text is read without building the document: its records and errors must be those
// of the parsed document, and any other form is left to the latter.
TEST(ObjectRecords, ReadingThePlainTextMatchesReadingTheParsedDocument) {
    // Makes 0 to 3 the valid component indices, so 4 is the first one past the end. 4294967299 is
    // 2^32 + 3: narrowed to 32 bits it would pass as 3, so a path that narrowed before checking
    // would differ from the other.
    constexpr std::size_t components = 4;
    struct Case {
        const char* text;
        // Describes the form, not the validity: an index past the end or an object that is its own
        // parent still counts as plain.
        bool plain;
    };
    const Case cases[] = {
        {R"({"objs": []})", true},
        {R"({"objs": [{"name": "a", "components": [0, 1]}, {"name": "b", "parent": 0, "components": []},
                      {"components": [3], "parent": 1, "name": "an object named at some length"}]})",
         true},
        {R"({"objs": [{"name": "a", "components": [4294967299]}]})", true},
        {R"({"objs": [{"name": "a", "components": [4]}]})", true},
        {R"({"objs": [{"name": "a", "parent": 0}]})", true},
        {R"({"objs": [{"name": "a"}, {"name": "b", "parent": 2}]})", true},
        {R"({"objs": [{"name": "a", "components": [0, "x", true, 1.9, null, -1]}]})", false},
        {R"({"objs": [{"name": "a", "parent": 0.0}, {"name": "b", "parent": 0.5}]})", false},
        {R"({"objs": [{"name": "a", "parent": null}]})", false},
        {R"({"objs": [{"name": "a", "components": 2}]})", false},
        {R"({"objs": [{"name": "a", "components": {"k": 1}}]})", false},
        {R"({"objs": [{"name": "a", "name": "b"}]})", false},
        {R"({"objs": [{"name": "a", "other": [1]}]})", false},
        {R"({"objs": [{"components": [0]}]})", false},
        {R"({"objs": [{"name": 5}]})", false},
        {R"({"objs": [7]})", false},
        {R"({"objs": [{"name": "a"}], "objs": []})", false},
        {R"({"objs": [], "more": 1})", false},
        {R"({"objs": {}})", false},
        {R"({})", false},
        {R"([])", false},
        {R"(null)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string_view view(c.text);
        const std::vector<std::uint8_t> text(view.begin(), view.end());
        const auto plain = plain_object_records(text);
        ASSERT_EQ(plain.has_value(), c.plain);
        // A declined text has no second result to compare.
        if (!plain) continue;
        const auto by_text = outcome_of([&] {
            // The text reader does not check indices against the component count, so that step is
            // added here; object_records receives the count itself.
            check_object_records(*plain, components, 0);
            return *plain;
        });
        const auto whole = outcome_of([&] { return object_records(json::parse(c.text), components); });
        EXPECT_EQ(by_text.error, whole.error);
        // Fatal on mismatch, since the loop indexes both lists.
        ASSERT_EQ(by_text.records.size(), whole.records.size());
        for (std::size_t i = 0; i < whole.records.size(); ++i) {
            EXPECT_EQ(by_text.records[i].name, whole.records[i].name) << i;
            EXPECT_EQ(by_text.records[i].components, whole.records[i].components) << i;
            EXPECT_EQ(by_text.records[i].parent, whole.records[i].parent) << i;
        }
    }
    for (const char* broken : {R"({"objs": [{"name": "a"})", R"({"objs": []} x)", R"({"objs": [{"name": "a",}]})", ""}) {
        SCOPED_TRACE(broken);
        const std::string_view view(broken);
        const auto text = outcome_of([&] {
            (void)plain_object_records(std::vector<std::uint8_t>(view.begin(), view.end()));
            // If nothing was thrown, the error stays empty and the comparison below fails.
            return std::vector<ObjectRecord>{};
        });
        const auto whole = outcome_of([&] { return object_records(json::parse(broken), components); });
        EXPECT_FALSE(whole.error.empty());
        EXPECT_EQ(text.error, whole.error);
    }
}

}  // namespace
}  // namespace velmar::vosk
