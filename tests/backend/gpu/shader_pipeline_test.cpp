/*
 * Runs compiled shader byte code through the shader manager and on into the pipeline manager of
 * the test device. Shaders come first, because a pipeline description carries a shader record and
 * its attributes are matched against that shader's vertex inputs. The tests pin down how failures
 * are reported and that they use up no id, and how the two managers differ on release: a dropped
 * shader loses its entries, while a pipeline entry outlives its record. The last test takes the
 * shipped catalogue through the same path from loading to pipeline creation.
 */
#include "backend/resources/pipeline_manager.hpp"
#include "backend/wrappers/shader_catalogue.hpp"
#include "backend/resources/shader_manager.hpp"

#include "device_fixture.hpp"

#include "support/capture_sink.hpp"
#include "utils/files/file_io.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmar::backend::test {
namespace {

const std::string catalogue = std::string(VELMAR_BINARY_DIR) + "/resources/materials.json";

// The byte code is binary data carried in a std::string, whose stored length lets it contain zero
// bytes. The files are looked up in the build directory, so the shaders have to be built before
// these tests run.
std::string byte_code(const std::string& name) {
    return utils::read_file((std::string(VELMAR_BINARY_DIR) + "/resources/shaders/materials/" + name + ".dxbc").c_str());
}

// The test device's shader and pipeline managers.
class ShaderPipelineTest : public DeviceTest {
protected:
    // The base set-up has to run first, because dx() needs the device it prepares.
    void SetUp() override {
        DeviceTest::SetUp();
        shaders = &dx().shaders;
        pipelines = &dx().pipelines;
    }

    // Both files are read anew on each call, so a test can spoil one field of its own copy without
    // affecting other descriptions.
    ShaderDesc colored() const { return {byte_code("colored_vs"), byte_code("colored_ps"), {}}; }

    // Non-owning pointers into the device, valid as long as the fixture keeps that device.
    ShaderManager* shaders = nullptr;
    PipelineManager* pipelines = nullptr;
};

TEST_F(ShaderPipelineTest, FailedStageGivesAnEmptyShaderAndUsesUpNoId) {
    velmar::test::ScopedCapture cap("device");
    auto first = shaders->create_shader("colored", colored());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 1);
    EXPECT_TRUE(cap.contains("New Shader Add 1", spdlog::level::debug));
    const ShaderObjects objects = shaders->shader_objects(1);
    EXPECT_TRUE(objects.vertex && objects.pixel);
    EXPECT_FALSE(objects.geometry || objects.hull);

    ShaderDesc broken = colored();
    broken.vertex = "not byte code";
    EXPECT_FALSE(shaders->create_shader("broken", broken));
    EXPECT_TRUE(cap.contains("broken Vertex Shader Compilation Failed", spdlog::level::err));
    EXPECT_TRUE(cap.contains("Error Message : ", spdlog::level::err));

    broken = colored();
    // This byte code is well formed but compiled for another stage, so the pixel stage has to fail
    // although the vertex stage accepts the same bytes.
    broken.pixel = broken.vertex;  // a vertex program is no pixel program
    EXPECT_FALSE(shaders->create_shader("swapped", broken));
    EXPECT_TRUE(cap.contains("swapped Pixel Shader Compilation Failed", spdlog::level::err));

    auto second = shaders->create_shader("colored again", colored());
    ASSERT_TRUE(second);
    // Two creations failed in between; had they taken ids, this would be 4.
    EXPECT_EQ(second->id, 2);
}

TEST_F(ShaderPipelineTest, ReleasedShaderLeavesNoEntries) {
    auto shader = shaders->create_shader("colored", colored());
    const auto id = shader->id;
    EXPECT_EQ(shaders->vertex_code(id), colored().vertex);
    shader.reset();
    // The capture starts after the release, so it holds the messages of the failing lookups and
    // not those of the creation.
    velmar::test::ScopedCapture cap("backend");
    EXPECT_FALSE(shaders->contains(id));
    // A try block is used in place of EXPECT_THROW because the message text is checked as well.
    // ADD_FAILURE reports a missing exception and lets the test carry on.
    try {
        shaders->shader_objects(id);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    EXPECT_TRUE(cap.contains("Get Shader Exception invalid map<K, T> key", spdlog::level::err));
    try {
        shaders->vertex_code(id);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Get Shader Input Byte Exception");
    }
    EXPECT_TRUE(cap.contains("Get Shader Input Byte", spdlog::level::err));
}

TEST_F(ShaderPipelineTest, PipelinesGetIdsFromOneAndStayAfterTheirRecordGoes) {
    velmar::test::ScopedCapture cap("device");
    GraphicsPipelineDesc desc;
    desc.shader = shaders->create_shader("colored", colored());
    desc.attributes = {{2, 0, 0}, {2, 2, 2}};
    desc.viewports = {{0, 0, 64, 64, 0, 1}};

    auto first = pipelines->create_pipeline(desc);
    EXPECT_EQ(first->id, 1);
    EXPECT_TRUE(cap.contains("Input Layout Created", spdlog::level::debug));
    EXPECT_TRUE(cap.contains("Graphics Pipeline With ID 1", spdlog::level::info));
    // Dropping the record does not remove the entry: its state objects and description must still
    // be there under id 1.
    first.reset();
    const PipelineEntry entry = pipelines->entry(1);
    EXPECT_TRUE(entry.layout && entry.raster && entry.depth && entry.blend);
    EXPECT_EQ(entry.desc.attributes, desc.attributes);

    // An input the program does not read fails the layout; no id is used up.
    GraphicsPipelineDesc wrong = desc;
    // D3D11 checks an input layout against the vertex program's input signature, so a mismatch
    // shows when the pipeline is created and not first at draw time.
    wrong.attributes = {{2, 0, 0}, {2, 4, 4}};
    EXPECT_ANY_THROW(pipelines->create_pipeline(wrong));
    GraphicsPipelineDesc interleaved = desc;
    interleaved.layout_mode = 1;
    // Id 2 proves two things: the other layout mode also builds a valid layout, and the failed
    // attempt above took no number.
    EXPECT_EQ(pipelines->create_pipeline(interleaved)->id, 2);
    EXPECT_THROW(pipelines->entry(3), std::out_of_range);

    GraphicsPipelineDesc no_shader = desc;
    no_shader.shader.reset();
    EXPECT_THROW(pipelines->create_pipeline(no_shader), std::runtime_error);
}

TEST_F(ShaderPipelineTest, ShippedCatalogueCreatesEveryShaderWithUsableAttributes) {
    const auto loader = shader_loader::create_file_shader_loader(catalogue, *device);
    const auto list = loader->list_shaders();
    for (const char* name : {"colored", "textured", "Custom Color", "Env Map", "Phong Dir", "Phong Spot", "Phong Point",
                             "Custom 2D Texture"})
        EXPECT_TRUE(loader->find_shader(name)) << name;
    for (const auto& entry : list) {
        // The trace adds the shader's name to any failure inside the loop. The assertion after it
        // stops before an empty shader reaches the pipeline manager, which would throw for that
        // reason instead of for bad attributes.
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(entry.shader);
        GraphicsPipelineDesc desc;
        desc.shader = entry.shader;
        desc.attributes = entry.attributes;
        EXPECT_NO_THROW(pipelines->create_pipeline(desc));
    }
}

}  // namespace
}  // namespace velmar::backend::test
