// An empty texture entry of "textures.json" read from damaged numbers: whole sizes only.
#include "workspace/fake_resources.hpp"
#include "workspace/json/json_values.hpp"
#include "workspace/assets/texture_json.hpp"

#include <gtest/gtest.h>

namespace velmar::test {
namespace {

// Each inner pair starts with a string, so the JSON library builds an object and not an array of
// arrays. Only the width varies, which ties a failure to that value, and store_image is false, so
// no image file is needed.
nlohmann::json empty_texture(nlohmann::json width) {
    return {{"name", "t"},         {"GenerateMipMap", false}, {"TargetType", "2d"}, {"store_image", false},
            {"width", width},      {"height", 2},             {"step", 16},         {"pix_type", 1}};
}

TEST(TextureJson, SidesAreWholeSizesWithinTheLimit) {
    // 65536 is the last accepted side and 65537 the first refused. 4.0 is refused although it is
    // whole, because JSON stores it as a float.
    struct Case {
        nlohmann::json width;
        const char* error;  // null: read
    } const cases[] = {
        {4, nullptr},
        {65536, nullptr},
        {65537, "Texture Side Not A Size"},
        {4.4e220, "Texture Side Not A Size"},  // a float where a width belongs, beyond every integer
        {4.0, "Texture Side Not A Size"},
        {-1, "Texture Side Not A Size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width.dump());
        FakeResources resources;
        // A new reader for each case makes sure that the texture checked below is not left from an
        // earlier one.
        workspace::TextureDeserializer reader(resources, "/nonexistent");
        if (!c.error) {
            reader.from_json(empty_texture(c.width));
            ASSERT_TRUE(reader.texture());
            continue;
        }
        try {
            reader.from_json(empty_texture(c.width));
            ADD_FAILURE() << "read";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    FakeResources resources;
    workspace::TextureDeserializer reader(resources, "/nonexistent");
    // A value that is no number at all fails with the JSON library's own error; true must not pass
    // as a width of 1.
    EXPECT_THROW(reader.from_json(empty_texture("4")), nlohmann::json::type_error);
    EXPECT_THROW(reader.from_json(empty_texture(true)), nlohmann::json::type_error);
}

}  // namespace
}  // namespace velmar::test
