/*
 * Checks the text form of the device object stores: mesh, texture, sampler and material tables in
 * that order, plus an optional template block. A Workspace pairs a material manager with its
 * stores and turns them into text and back, while fakes() supplies in-memory objects in place of a
 * device. The tests compare exact bytes, go through save, load and save again, and feed in damaged
 * text to pin down which error comes out and what the stores hold afterwards.
 */
#include "workspace/assets/dev_obj_tables.hpp"

#include "backend/passes/material_manager.hpp"
#include "fake_mesh.hpp"
#include "workspace/fake_sampler.hpp"
#include "workspace/fake_texture.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace velmar::workspace {
namespace {

using backend::Mesh;

// The material part holds the 4 bytes of JSON null, and no newline divides them from
// End_Materials. A test below cuts this text by length: the first line takes 25 characters and the
// last one 19, newlines included.
const std::string empty_tables =
    "Mesh_Table;Version=0.0.1\nMesh_Table_End\n"
    "Texture_Table;Version=0.0.1\nTexture_Table_End\n"
    "Sampler_Table;Version=0.0.1\nBegin_Samplers;count=0\nEnd_Samplers\nSampler_Table_End\n"
    "Material_Table;Version=0.0.1\nSize=4\nnullEnd_Materials\nMaterial_Table_End\n";

DeviceFactories fakes() {
    DeviceFactories f;
    // The counter lives in the mutable lambda, so successive meshes get ids 100, 101 and so on.
    // The stores key by id, so repeated ids would make them drop objects as duplicates.
    f.mesh = [id = 100](const Mesh::DrawMode& mode) mutable { return std::make_shared<test::FakeMesh>(mode, id++); };
    // The return type is spelled out because the two branches return different pointer types.
    f.texture = [id = 200u](const std::string& name, const backend::TextureCreateDesc& desc) mutable -> TextureHandle {
        if (desc.target == backend::texture::target_type::cube_map)
            return std::make_shared<test::FakeTextureCube>(name, desc, id++);
        return std::make_shared<test::FakeTexture2D>(name, desc, id++);
    };
    f.sampler = [id = 300u](const backend::SamplerDesc& desc) mutable -> SamplerHandle {
        return std::make_shared<test::FakeSampler>(desc, id++);
    };
    return f;
}

struct Workspace {
    // Must come before stores, whose initialiser takes its address and whose material store keeps
    // it.
    backend::MaterialManager manager;
    vosk::DevObjStores stores = vosk::make_dev_obj_stores(nullptr, &manager);

    std::string save() {
        std::ostringstream text;
        auto out = utils::writer::make_output_stream(text);
        EXPECT_TRUE(write_dev_obj_tables(stores, *out).ok);
        return text.str();
    }
    // The factories are new on each call, so a second load hands out ids from 100, 200 and 300
    // again.
    void load(const std::string& text) {
        std::istringstream stream(text);
        auto in = utils::reader::make_input_stream(stream);
        EXPECT_TRUE(read_dev_obj_tables(stores, *in, fakes()).ok);
    }
};

TEST(DevObjTables, EmptyStoresGoldenBytesAndReadBack) {
    Workspace workspace;
    EXPECT_EQ(workspace.save(), empty_tables);
    workspace.load(empty_tables);
    EXPECT_EQ(workspace.stores.meshes->size(), 0U);
    EXPECT_EQ(workspace.stores.materials->size(), 0U);
}

TEST(DevObjTables, FilledStoresSaveLoadSaveToSameBytes) {
    Workspace original;
    auto line = std::make_shared<test::FakeMesh>(Mesh::Lines, 1);
    backend::set_mesh_vertices(*line, {{0, 0, 0}, {1, 1, 1}});
    auto triangle = std::make_shared<test::FakeMesh>(Mesh::Triangles, 2);
    backend::set_mesh_vertices(*triangle, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    backend::set_mesh_indices(*triangle, {{0, 1, 2}});
    original.stores.meshes->add(line);
    original.stores.meshes->add(triangle);

    backend::TextureCreateDesc desc;
    // The meta data comes from a 2 by 2 RGBA8 image, so the description agrees with the pixels
    // given to both textures below.
    desc.meta = utils::Image({2, 2}, utils::pixel::RGBA8).meta;
    auto flat = std::make_shared<test::FakeTexture2D>("flat", desc, 5);
    flat->images = {utils::Image({2, 2}, utils::pixel::RGBA8)};
    // RGBA8 takes four bytes per pixel, so byte 3 is the alpha of the first pixel.
    flat->images[0].data[3] = 200;
    desc.target = backend::texture::target_type::cube_map;
    auto sky = std::make_shared<test::FakeTextureCube>("sky", desc, 6);
    // One image for each of the six cube faces.
    sky->images.assign(6, utils::Image({2, 2}, utils::pixel::RGBA8));
    original.stores.textures->add(flat);
    original.stores.textures->add(sky);

    // Added after a default sampler, this one gets index 1 although its id 7 is lower than 8. The
    // cube map is at index 1 too, so a reader that fell back to index 0 would be noticed.
    auto sampler = std::make_shared<test::FakeSampler>(backend::SamplerDesc{0, 0, 1, 2, 2, 2, 0, 4, 0, 1}, 7);
    original.stores.samplers->add(std::make_shared<test::FakeSampler>(backend::SamplerDesc{}, 8));
    original.stores.samplers->add(sampler);
    sky->set_sampler(sampler);
    const auto material = original.manager.create_material("phong", "skyish");
    material.lock()->set_diffuse_tex(sky);
    original.stores.materials->add(material);
    original.stores.materials->add(original.manager.create_material("phong", "second"));

    const auto text = original.save();
    Workspace loaded;
    loaded.load(text);
    ASSERT_EQ(loaded.stores.meshes->size(), 2U);
    EXPECT_EQ(std::get<Mesh::draw_mode_std>(loaded.stores.meshes->get(0)->draw_mode()), Mesh::Lines);
    ASSERT_EQ(loaded.stores.textures->size(), 2U);
    EXPECT_TRUE(loaded.stores.textures->get(1)->is_cube_map());
    // The material must hold the very handle that the store holds, not a second texture with equal
    // contents.
    EXPECT_EQ(loaded.stores.materials->get(0).lock()->get_diffuse_tex().value(), loaded.stores.textures->get(1));
    // Meshes, textures and samplers now have ids from 100 up instead of 1 to 8, so equal bytes
    // also show that these ids do not affect the text.
    EXPECT_EQ(loaded.save(), text);

    // A second load empties the stores first.
    loaded.load(text);
    EXPECT_EQ(loaded.stores.meshes->size(), 2U);
    EXPECT_EQ(loaded.stores.samplers->size(), 2U);
}

TEST(DevObjTables, MissingOrCutTablesFailNamingThem) {
    // Removes the first occurrence of cut, which must be present: otherwise find gives npos and
    // erase throws std::out_of_range.
    auto without = [](const std::string& cut) {
        auto text = empty_tables;
        text.erase(text.find(cut), cut.size());
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // In the second case substr(25) drops the first line, which is put back with \r before its
    // newline; the reader wants an exact match and reports the table as not found. Subtracting 19
    // takes "Material_Table_End\n" off the end. The last case has a record without Draw_Mode, so
    // the error names the key and not the table.
    const std::vector<Case> cases{
        {"empty file", "", "Table Not Found Mesh_Table"},
        {"carriage return", "Mesh_Table;Version=0.0.1\r\n" + empty_tables.substr(25), "Table Not Found Mesh_Table"},
        {"no texture table", without("Texture_Table;Version=0.0.1\nTexture_Table_End\n"),
         "Table Not Found Texture_Table"},
        {"no mesh end", without("Mesh_Table_End\n"), "Table End Not Found Mesh_Table"},
        {"no sampler end", without("Sampler_Table_End\n"), "Table End Not Found Sampler_Table"},
        {"cut after materials", empty_tables.substr(0, empty_tables.size() - 19), "Table End Not Found Material_Table"},
        {"bad mesh record", "Mesh_Table;Version=0.0.1\nBegin_Mesh 0\nDynamic_Mesh=0\n", "Key Value Not Found Draw_Mode"},
    };
    for (const auto& c : cases) {
        Workspace workspace;
        std::istringstream stream(c.text);
        auto in = utils::reader::make_input_stream(stream);
        try {
            read_dev_obj_tables(workspace.stores, *in, fakes());
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

// A mesh handle whose streams the back end refuses, as a device that cannot make a buffer would.
class RefusingMesh final : public backend::MeshWrapper {
public:
    // The inner fake supplies id, mesh and draw mode, so making this handle succeeds and the error
    // appears once vertices or indices are set.
    RefusingMesh(Mesh::DrawMode mode, std::int32_t id) : inner_(mode, id) {}
    std::int32_t id() const override { return inner_.id(); }
    std::shared_ptr<Mesh> mesh() const override { return inner_.mesh(); }
    void set_dynamic() override {}
    void clear_dynamic() override {}
    bool is_dynamic() const override { return false; }
    Mesh::DrawMode draw_mode() const override { return inner_.draw_mode(); }
    void set_attribute(const std::any&, const backend::ScalarKind*, std::size_t, std::size_t, std::uint32_t) override {
        throw std::runtime_error("Stream Refused");
    }
    void set_indices(const std::any&, std::size_t, std::size_t) override { throw std::runtime_error("Stream Refused"); }
    void get_attribute(const std::any&, const backend::ScalarKind*, std::size_t, std::size_t, std::uint32_t) override {}
    void get_indices(const std::any&, std::size_t, std::size_t) override {}

private:
    test::FakeMesh inner_;
};

TEST(DevObjTables, MeshErrorsComeInRecordOrder) {
    // Four triangle meshes; the lists of the second may be refused, the fourth record may be bad.
    Workspace original;
    for (std::int32_t id = 1; id <= 4; ++id) {
        auto mesh = std::make_shared<test::FakeMesh>(Mesh::Triangles, id);
        backend::set_mesh_vertices(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        backend::set_mesh_indices(*mesh, {{0, 1, 2}});
        original.stores.meshes->add(mesh);
    }
    const auto good = original.save();
    auto bad_fourth = good;
    {
        // The fourth record's triangle names vertex 7 of 3.
        const auto fourth = bad_fourth.find("Begin_Mesh 3");
        const auto block = bad_fourth.find("Data=Indices", fourth);
        // Steps over the six characters of "Begin(" to the first raw byte of the data. That byte
        // belongs to the first index, so triangle 0, 1, 2 becomes 7, 1, 2.
        const auto data = bad_fourth.find("Begin(", block) + 6;
        bad_fourth[data] = 7;
    }
    struct Case {
        const char* what;
        bool refuse_second;
        // Refers to good or bad_fourth above, which must live as long as the cases.
        const std::string& text;
        std::string message;  // empty: the load succeeds
    };
    // The last case has both faults, and the refusal must win because the second record comes
    // before the fourth, even if the bad index were found earlier.
    const std::vector<Case> cases{
        {"all good", false, good, ""},
        {"second refused", true, good, "Stream Refused"},
        {"fourth bad", false, bad_fourth, "Mesh Index Out of Range"},
        {"second refused before fourth bad", true, bad_fourth, "Stream Refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto factories = fakes();
        // made counts from 1, so made == 2 picks the second mesh. The lambda is built anew for
        // each case, which starts the count at 0 again.
        factories.mesh = [made = 0, refuse = c.refuse_second](const Mesh::DrawMode& mode) mutable -> MeshHandle {
            ++made;
            if (refuse && made == 2) return std::make_shared<RefusingMesh>(mode, made);
            return std::make_shared<test::FakeMesh>(mode, made);
        };
        Workspace workspace;
        std::istringstream stream(c.text);
        auto in = utils::reader::make_input_stream(stream);
        try {
            read_dev_obj_tables(workspace.stores, *in, factories);
            // Reached when nothing was thrown, so a case that expects an error fails here.
            EXPECT_EQ(c.message, "");
            ASSERT_EQ(workspace.stores.meshes->size(), 4U);
            for (std::uint32_t i = 0; i < 4; ++i) {
                std::vector<backend::Triangle> indices;
                backend::get_mesh_indices(*workspace.stores.meshes->get(i), indices);
                EXPECT_EQ(indices, (std::vector<backend::Triangle>{{0, 1, 2}})) << i;
            }
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            // A failed read leaves the stores as they were.
            EXPECT_EQ(workspace.stores.meshes->size(), 0U);
        }
    }
}

TEST(TemplateBlock, GoldenBytesAndOptionalRead) {
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    write_template_block(*out, "abc");
    // After the header line come eight length bytes, lowest first, then the payload with no
    // newline before the end line. The explicit size 8 keeps the zero bytes, which would otherwise
    // end the string after \x03.
    const std::string expected = std::string("2D_Template_Table;Version=0.0.1\n") +
                                 std::string("\x03\0\0\0\0\0\0\0", 8) + "abc2D_Template_Table_End\n";
    EXPECT_EQ(text.str(), expected);

    std::istringstream stream(expected + "Mesh_Table;Version=0.0.1\n");
    auto in = utils::reader::make_input_stream(stream);
    EXPECT_EQ(read_template_block(*in), "abc");
    EXPECT_EQ(in->read_line(), "Mesh_Table;Version=0.0.1");

    std::istringstream absent("Mesh_Table;Version=0.0.1\n");
    auto none = utils::reader::make_input_stream(absent);
    // Looking for an absent block must leave the line in the stream, so that the next read still
    // gets the mesh header.
    EXPECT_FALSE(read_template_block(*none).has_value());
    EXPECT_EQ(none->read_line(), "Mesh_Table;Version=0.0.1");

    // The length bytes give 2^63 - 1, the largest signed 64-bit value, with one payload byte
    // behind them. A sign check alone would let it pass. A std::bad_alloc or std::length_error
    // would fail the test, since neither derives from std::runtime_error.
    std::istringstream huge(std::string("2D_Template_Table;Version=0.0.1\n") + std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8) + "x");
    auto forged = utils::reader::make_input_stream(huge);
    EXPECT_THROW(read_template_block(*forged), std::runtime_error);
}

}  // namespace
}  // namespace velmar::workspace
