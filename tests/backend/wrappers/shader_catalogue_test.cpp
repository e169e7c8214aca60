/*
 * Runs FileShaderLoader on JSON catalogues written to a temporary folder and checks what it passes
 * to its shader factory, what it lists and finds, and how it fails. The fixture lays out the stage
 * files, write() stores a catalogue beside their folder, and load() builds a loader whose factory
 * records each request in created. Tests compare that record with the loader's own lists. Where
 * loading must fail, an empty record shows that the failure came before a shader was made, and a
 * log capture shows whether the error was also logged.
 */
#include "backend/wrappers/shader_catalogue.hpp"

#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "utils/files/file_io.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmar::backend::shader_loader {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The nested pairs become a JSON object because each inner list has two elements and starts with a
// string.
json stage(const std::string& file) {
    return {{"Entry_Point", "main"}, {"Profile", "vs_4_0"}, {"Byte_Code", file}};
}

// Both stages point at files that SetUp writes, so the result loads as it stands. Tests for
// failures start from it and spoil one key.
json shader(const std::string& name, json attributes = json::array()) {
    return {{"name", name}, {"VS_Data", stage("vs.bin")}, {"PS_Data", stage("ps.bin")}, {"Attributes", attributes}};
}

// A catalogue folder with root "bin" holding vs.bin and ps.bin; shaders are "created" by a
// recording factory.
class CatalogueTest : public ::testing::Test {
protected:
    // The folders must exist before the files are written into them. The two files have different
    // contents, so a vertex and pixel mix-up would show in the recorded descriptions.
    void SetUp() override {
        fs::create_directories(dir / "cat" / "bin");
        utils::write_file(dir / "cat" / "bin" / "vs.bin", "vertex-code");
        utils::write_file(dir / "cat" / "bin" / "ps.bin", "pixel-code");
    }

    // Overwrites the same file on each call, so a loop over cases must load its catalogue before
    // it writes the next one.
    fs::path write(const json& catalogue) {
        const fs::path path = dir / "cat" / "materials.json";
        utils::write_file(path, catalogue.dump());
        return path;
    }

    // The root is relative and names the folder next to the catalogue, not one in the working
    // directory.
    json with_shaders(json shaders) { return {{"root_location", "bin"}, {"shaders", std::move(shaders)}}; }

    FileShaderLoader load(const fs::path& path) {
        return FileShaderLoader(path.string(), [this](std::string_view name, const ShaderDesc& desc) {
            // The record is added before the id is taken from its size, so ids count from 1 in
            // creation order. The callback captures the fixture by pointer and must not be called
            // after the fixture is gone.
            created.push_back({std::string(name), desc});
            return std::make_shared<Shader>(Shader{static_cast<std::int32_t>(created.size())});
        });
    }

    struct Created {
        std::string name;
        ShaderDesc desc;
    };

    test::TempDir dir;
    std::vector<Created> created;
};

// Each case loads a catalogue with one shader and one attribute. The expected variant decides the
// branch: an attribute means the load succeeds, a text means it throws an exception that contains
// that text.
TEST_F(CatalogueTest, AttributesAreReadOrRejectedInTheirCheckOrder) {
    using Expected = std::variant<VertexAttribute, std::string>;  // the attribute, or the error text
    struct Case {
        json attribute;
        Expected expected;
        // Whether the text also reaches the log at error level. Rejected format and semantic names
        // are logged, while errors raised by the JSON library, such as a wrong type or a missing
        // key, are only thrown.
        bool logged;
    };
    // In the expected attributes the first value is the format, the second the semantic and the
    // third the location: vec2 with TEXCOORD gives 1 and 3. Locations go through the JSON number
    // conversion, so 1.7 is cut to 1 and true becomes 1, but the string "0" is refused.
    const std::vector<Case> cases = {
        {{{"format_type", "vec3"}, {"semantic_type", "NORMAL"}, {"resource_loc", 2}}, VertexAttribute{2, 2, 2}, false},
        {{{"format_type", "vec2"}, {"semantic_type", "TEXCOORD"}, {"resource_loc", 1.7}}, VertexAttribute{1, 3, 1}, false},
        {{{"format_type", "vec1"}, {"semantic_type", "COLOR"}, {"resource_loc", true}}, VertexAttribute{0, 1, 1}, false},
        {{{"format_type", "vec4"}, {"semantic_type", "TANGENT"}, {"resource_loc", 4}}, VertexAttribute{3, 4, 4}, false},
        {{{"format_type", "vec3"}, {"semantic_type", "position"}, {"resource_loc", 0}},
         std::string("Semantic Type not specified"), true},
        {{{"format_type", "vec5"}, {"semantic_type", "POSITION"}, {"resource_loc", 0}},
         std::string("Format Type not specified"), true},
        // Format is checked before semantic.
        {{{"format_type", "float3"}, {"semantic_type", "normal"}, {"resource_loc", 0}},
         std::string("Format Type not specified"), true},
        // Both texts are read before either is mapped.
        {{{"format_type", "vec9"}, {"semantic_type", 3}, {"resource_loc", 0}},
         std::string("type must be string, but is number"), false},
        {{{"format_type", "vec3"}, {"semantic_type", "POSITION"}, {"resource_loc", "0"}},
         std::string("type must be number, but is string"), false},
        {{{"format_type", "vec3"}, {"semantic_type", "POSITION"}}, std::string("key 'resource_loc' not found"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute.dump());
        velmar::test::ScopedCapture cap("backend");
        // json::array keeps the single element inside a list, since plain braces could be taken
        // for an object or for the element itself.
        const auto path = write(with_shaders(json::array({shader("s", json::array({c.attribute}))})));
        if (const auto* attribute = std::get_if<VertexAttribute>(&c.expected)) {
            const auto loader = load(path);
            ASSERT_EQ(loader.list_shaders().size(), 1u);
            EXPECT_EQ(loader.list_shaders()[0].attributes, std::vector<VertexAttribute>{*attribute});
        } else {
            const auto& message = std::get<std::string>(c.expected);
            try {
                load(path);
                // Records the failure without leaving the function, so the remaining cases still
                // run.
                ADD_FAILURE() << "no exception";
            } catch (const std::exception& e) {
                // Searches for a part of the text because the JSON library puts its own prefix
                // with an error id in front of the message.
                EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            }
            // Compares in both directions: a case with logged set to false fails if its message
            // does appear in the log.
            EXPECT_EQ(cap.contains(message, spdlog::level::err), c.logged);
        }
        // A rejected attribute must stop the load before the factory is called. The record is then
        // emptied, or a shader from an earlier good case would make a later failing case look
        // wrong.
        EXPECT_TRUE(created.empty() || std::holds_alternative<VertexAttribute>(c.expected));
        created.clear();
    }
}

// Two entries share the name "lit" but differ in attributes, the first having one and the last
// none, so the lookup result shows which of them was found.
TEST_F(CatalogueTest, CreatesEachShaderFromItsFilesInCatalogueOrderAndFindsTheFirstByName) {
    const json position = {{"format_type", "vec3"}, {"semantic_type", "POSITION"}, {"resource_loc", 0}};
    const auto loader = load(write(with_shaders(
        json::array({shader("lit", json::array({position})), shader("flat"), shader("lit")}))));

    // A fatal check, because the lines below index into the record.
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(created[0].name, "lit");
    EXPECT_EQ(created[1].name, "flat");
    EXPECT_EQ(created[0].desc.vertex, "vertex-code");
    EXPECT_EQ(created[0].desc.pixel, "pixel-code");
    EXPECT_TRUE(created[0].desc.geometry.empty());

    const auto list = loader.list_shaders();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name, "flat");
    const auto found = loader.find_shader("lit");
    ASSERT_TRUE(found);
    // The factory gave id 1 to the first "lit", 2 to "flat" and 3 to the second "lit".
    EXPECT_EQ(found->shader->id, 1);  // the first of the two
    EXPECT_EQ(found->attributes.size(), 1u);
    // Lookup is case-sensitive.
    EXPECT_FALSE(loader.find_shader("LIT"));
}

// A null list counts as an empty one, unlike an absent "shaders" key, which is an error.
TEST_F(CatalogueTest, EmptyOrNullShaderListLoadsNothing) {
    for (const json& shaders : {json::array(), json(nullptr)}) {
        const auto loader = load(write(with_shaders(shaders)));
        EXPECT_TRUE(loader.list_shaders().empty());
        EXPECT_FALSE(loader.find_shader("anything"));
    }
}

TEST_F(CatalogueTest, MissingCatalogueIsLoggedAndThrownBeforeAnythingIsRead) {
    velmar::test::ScopedCapture cap("backend");
    const std::string path = (dir / "nowhere" / "materials.json").string();
    try {
        load(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "No Shader Loader Path " + path);
    }
    EXPECT_TRUE(cap.contains("No Shader Loader Path " + path, spdlog::level::err));
    EXPECT_TRUE(created.empty());
}

// The working directory belongs to the whole process, so it has to be restored on every path.
// Exceptions are therefore caught and kept as text, and the checks in between are the kind that do
// not leave the function.
TEST_F(CatalogueTest, RelativeRootResolvesAgainstTheCatalogueFolderNotTheWorkingDirectory) {
    write(with_shaders(json::array({shader("s")})));
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());  // "bin" exists only inside "cat"
    std::optional<std::string> error;
    try {
        const auto loader = load("cat/materials.json");
        EXPECT_EQ(loader.list_shaders().size(), 1u);
    } catch (const std::exception& e) {
        error = e.what();
    }
    fs::current_path(old);
    // The streamed part is evaluated only when the check fails, that is when error holds a text,
    // so an empty optional is not dereferenced here.
    EXPECT_FALSE(error) << *error;
}

// As with attributes, errors found by the loader itself are both logged and thrown, while JSON
// access errors are only thrown.
TEST_F(CatalogueTest, MissingRootByteCodeOrKeysFailWithTheirMessages) {
    struct Case {
        json catalogue;
        std::string message;
        bool logged;
    };
    // The fault sits in the pixel stage, so the intact vertex stage alone must not lead to a
    // factory call.
    json no_entry = shader("s");
    no_entry["PS_Data"].erase("Entry_Point");
    json missing_file = shader("s");
    missing_file["VS_Data"]["Byte_Code"] = "gone.bin";
    // The expected message holds the resolved path, which is the catalogue's folder joined with
    // the relative root, not the bare "absent" from the catalogue.
    const std::string root = (dir / "cat" / "absent").string();
    const std::vector<Case> cases = {
        {{{"root_location", "absent"}, {"shaders", json::array()}}, "Root Location " + root + " Doesn't Exists", true},
        {with_shaders(json::array({no_entry})), "key 'Entry_Point' not found", false},
        {with_shaders(json::array({missing_file})),
         "Error in Reading File " + (dir / "cat" / "bin" / "gone.bin").string(), true},
        {{{"root_location", 1}, {"shaders", json::array()}}, "type must be string, but is number", false},
        {{{"root_location", "bin"}}, "key 'shaders' not found", false},
        {with_shaders(json::array({1})), "cannot use at() with number", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        velmar::test::ScopedCapture cap("backend");
        const auto path = write(c.catalogue);
        try {
            load(path);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(cap.contains(c.message, spdlog::level::err), c.logged);
        EXPECT_TRUE(created.empty());
    }
}

}  // namespace
}  // namespace velmar::backend::shader_loader
