#include "workspace/json/json_events.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmar::workspace {
namespace {

using nlohmann::json;

// Values built from their kept events must be those the library's parser builds from the text,
// down to number types (dump tells 1 from 1.0) and the last of two equal keys.
TEST(JsonEvents, BuiltValuesMatchTheParsedTexts) {
    const std::string long_text(300, 'q');
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const std::string texts[] = {
        "null", "true", "false", "0", "-7", "18446744073709551615", "-9223372036854775808", "1.5", "-0.0", "1e300",
        R"("")", R"("a\"b\\c\u00e9\ud83d\ude00")", "\"" + long_text + "\"",
        "[]", "{}", "[[], {}, [[1], [2, [3]]], {\"a\": []}]",
        R"({"key": "Translation", "data": {"translate": {"X": 1, "Y": 2.5, "Z": -3}, "rotate": null}})",
        R"({"a": 1, "b": {"c": [true, false, null]}, "a": [2]})",
        "{\"" + long_text + "\": {\"" + long_text + "\": \"" + long_text + "\"}}",
        R"([{"x": [{"y": {}}]}, {"x": 2}])",
        deep,
    };
    JsonEvents events;
    for (const auto& text : texts) json::sax_parse(text, &events);
    JsonEvents::Reader reader(events);
    json value = {{"left", "over"}};
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        ASSERT_TRUE(reader.next(value));
        const auto parsed = json::parse(text);
        EXPECT_EQ(value, parsed);
        EXPECT_EQ(value.dump(), parsed.dump());
    }
    EXPECT_FALSE(reader.next(value));
}

}  // namespace
}  // namespace velmar::workspace
