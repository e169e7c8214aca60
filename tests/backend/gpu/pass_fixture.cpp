/*
 * Builds the context, pass system and quad pipeline that pass tests share, and clears or reads
 * textures with them. Both clears run as passes of their own and wait for completion, so a read
 * that follows sees the result.
 */
#include "pass_fixture.hpp"

#include "backend/embedded/embedded_shaders.hpp"
#include "backend/resources/shader_manager.hpp"
#include "backend/wrappers/target_pipeline.hpp"

namespace velmar::backend::test {

void PassTest::SetUp() {
    DeviceTest::SetUp();
    context = device->create_immediate_context();
    passes = device->create_pass_system();
    // A failed assertion leaves only this function, so the members after it stay null.
    ASSERT_TRUE(passes);
    quad_shader = context->create_shader("quad", {embedded_quad_vs4(), embedded_quad_ps4(), {}});
    ASSERT_TRUE(quad_shader);
    pipeline = create_simple_pipeline(*device, quad_shader, {4, 4});
}

void PassTest::TearDown() {
    // Released in reverse order of creation, and before the base class tears down the device they
    // came from.
    pipeline.reset();
    quad_shader.reset();
    passes.reset();
    context.reset();
    DeviceTest::TearDown();
}

std::shared_ptr<Texture> PassTest::colour_texture(utils::ImgSize size, const std::string& name) {
    return context->create_texture(name, {false, utils::ImageMetaData(size, utils::pixel::RGBA8),
                                          texture::target_type::texture_2d, texture::sample_bits::x1},
                                   false);
}

std::shared_ptr<Texture> PassTest::depth_texture(utils::ImgSize size, const std::string& name) {
    return context->create_texture(name, {false, utils::ImageMetaData(size, utils::pixel::D32F),
                                          texture::target_type::texture_2d, texture::sample_bits::x1},
                                   false);
}

utils::Image PassTest::read(const std::shared_ptr<Texture>& texture) {
    auto images = context->read_image_view(texture->views.at(0));
    // Moves the first image out of the returned list; at() throws if the list is empty.
    return std::move(*images.at(0));
}

void PassTest::clear(const std::shared_ptr<Texture>& texture, std::array<float, 4> colour) {
    IPassBuilder::WriteFlags flags;
    flags.clear_color = colour;
    // The clear happens through the write flags; no draw is issued between creating and executing
    // the pass.
    auto pass = passes->create_pass("Clear", {}, pipeline, {{texture}, std::nullopt}, flags);
    pass->execute();
    pass->wait();
}

void PassTest::clear_depth(const std::shared_ptr<Texture>& texture, double depth) {
    IPassBuilder::WriteFlags flags;
    flags.clear_depth = depth;
    // The colour list is empty and the texture takes the depth slot.
    auto pass = passes->create_pass("Clear Depth", {}, pipeline, {{}, texture}, flags);
    pass->execute();
    pass->wait();
}

}  // namespace velmar::backend::test
