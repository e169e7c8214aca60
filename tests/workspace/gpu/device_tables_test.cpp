/*
 * Fills the mesh, texture, sampler and material stores, writes them as text, reads that text into
 * empty stores and writes it again. Both texts must be equal byte for byte, and a few loaded
 * objects are also inspected directly. Each set of stores has its own material manager, so the
 * loaded materials cannot meet the first ones.
 */
#include "backend_fixture.hpp"
#include "backend/passes/material_manager.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "utils/images/image.hpp"
#include "workspace/assets/dev_obj_tables.hpp"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <sstream>

namespace velmar::workspace {
namespace {

using DeviceTables = test::BackendTest;

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value; the
// text is returned even if the write failed.
std::string save(vosk::DevObjStores& stores) {
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    EXPECT_TRUE(write_dev_obj_tables(stores, *out).ok);
    return text.str();
}

TEST_F(DeviceTables, DeviceObjectsSaveLoadSaveToSameBytes) {
    auto* backend = engine::render_backend();
    backend::MaterialManager manager;
    auto stores = vosk::make_dev_obj_stores(nullptr, &manager);

    // The two meshes differ on purpose: lines with a name and no indices, then dynamic triangles
    // with texture coordinates and indices.
    auto lines = backend->create_mesh(backend::Mesh::Lines);
    lines->mesh()->name = "edges";
    backend::set_mesh_vertices(*lines, {{0, 0, 0}, {1, 2, 3}});
    auto triangles = backend->create_mesh();
    triangles->set_dynamic();
    backend::set_mesh_vertices(*triangles, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    backend::set_mesh_tex_coords(*triangles, {{0, 0}, {1, 0}, {0, 1}});
    backend::set_mesh_indices(*triangles, {{0, 1, 2}});
    stores.meshes->add(lines);
    stores.meshes->add(triangles);

    utils::Image image({4, 2}, utils::pixel::RGBA8);
    // 4 by 2 pixels of 4 bytes make 32 bytes with values 0, 7, 14 up to 217, all different, so a
    // shifted or swapped byte shows.
    for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>(i * 7);
    auto flat = backend->create_texture_2d({"flat", image.meta});
    flat->update(image);
    stores.textures->add(flat);
    auto sampler = backend->create_sampler(backend::SamplerDesc{0, 0, 1, 2, 2, 2, 0, 4, 0, 1});
    stores.samplers->add(sampler);
    // The sampler is both in its own store and attached to the texture, so the load has to restore
    // the link as well as the two objects.
    flat->set_sampler(sampler);
    const auto material = manager.create_default_material("lit");
    material.lock()->set_diffuse_tex(flat);
    stores.materials->add(material);

    const auto text = save(stores);

    backend::MaterialManager fresh_manager;
    auto loaded = vosk::make_dev_obj_stores(nullptr, &fresh_manager);
    std::istringstream stream(text);
    auto in = utils::reader::make_input_stream(stream);
    ASSERT_TRUE(read_dev_obj_tables(loaded, *in).ok);

    ASSERT_EQ(loaded.meshes->size(), 2U);
    const auto edges = loaded.meshes->get(0);
    EXPECT_EQ(edges->mesh()->name, "edges");
    EXPECT_EQ(std::get<backend::Mesh::draw_mode_std>(edges->draw_mode()), backend::Mesh::Lines);
    EXPECT_TRUE(loaded.meshes->get(1)->is_dynamic());
    const auto views = loaded.textures->get(0)->read();
    ASSERT_EQ(views.size(), 1U);
    EXPECT_EQ(views[0]->data, image.data);
    EXPECT_EQ(loaded.textures->get(0)->get_sampler()->desc(), sampler->desc());
    // This catches a difference in any written field, including those not inspected above.
    EXPECT_EQ(save(loaded), text);
}

}  // namespace
}  // namespace velmar::workspace
