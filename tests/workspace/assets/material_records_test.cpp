/*
 * Checks how materials are written as one sized JSON document and read back into stores. Materials
 * refer to textures and samplers by store position, so the reading side must have those two stores
 * filled before the records are read. The helpers written and read_into run the two directions on
 * strings. The tests cover exact text, a full round trip, lenient input and the start of the error
 * message for corrupt input.
 */
#include "workspace/assets/material_records.hpp"

#include "workspace/fake_sampler.hpp"
#include "workspace/fake_texture.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace velmar::workspace {
namespace {

struct Stores {
    vosk::TextureStore textures{nullptr};
    vosk::SamplerStore samplers{nullptr};
    backend::MaterialManager manager;
    // Comes last because it keeps the addresses of the three members above, which are thus built
    // before it and destroyed after it.
    vosk::MaterialStore materials{&manager, &textures, &samplers};
};

vosk::TextureHandle make_texture(std::uint32_t id) {
    return std::make_shared<test::FakeTexture2D>("t" + std::to_string(id), backend::TextureCreateDesc{}, id);
}

std::string written(Stores& stores) {
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    write_material_records(stores.materials, stores.textures, stores.samplers, *out);
    return text.str();
}

void read_into(Stores& stores, const std::string& text) {
    std::istringstream stream(text);
    auto in = utils::reader::make_input_stream(stream);
    read_material_records(*in, stores.materials, stores.textures, stores.samplers, stores.manager);
}

TEST(MaterialRecords, MinimalMaterialGoldenText) {
    Stores stores;
    const auto material = stores.manager.create_material("phong", "plain");
    stores.materials.add(material);
    // The keys stand in alphabetical order, as nlohmann::json sorts object keys by default. Size
    // counts just the JSON, and End_Materials follows without a newline. Colours, textures and
    // shininess that were not set leave no key.
    const std::string document =
        R"({"materials":[{"AlphaDiscard":"OFF","Name":"plain","Transparency":"OFF","Type":"phong"}]})";
    EXPECT_EQ(written(stores), "Size=" + std::to_string(document.size()) + "\n" + document + "End_Materials\n");

    Stores empty;
    // Without materials the document is JSON null, 4 bytes long, and not an empty list.
    EXPECT_EQ(written(empty), "Size=4\nnullEnd_Materials\n");
    read_into(empty, "Size=4\nnullEnd_Materials\n");
    EXPECT_EQ(empty.materials.size(), 0U);
}

TEST(MaterialRecords, RoundTripKeepsColoursTexturesSamplersAndSwitches) {
    Stores saved;
    const auto t0 = make_texture(1);
    const auto t1 = make_texture(2);
    const auto sampler = std::make_shared<test::FakeSampler>(backend::SamplerDesc{}, 9);
    saved.textures.add(t0);
    saved.textures.add(t1);
    saved.samplers.add(sampler);
    // The sampler hangs on the texture, not on the material, so it gets into the record by way of
    // the diffuse texture.
    t1->set_sampler(sampler);
    const auto reference = saved.manager.create_material("phong", "shiny");
    {
        const auto m = reference.lock();
        m->set_ambient({0.1f, 0.2f, 0.3f, 1.f});
        m->set_specular({1.f, 1.f, 1.f, 0.5f});
        m->set_diffuse_tex(t1);
        m->set_specular_tex(make_texture(77));  // not in the store: lost on load
        m->set_shininess(12.5f);
        m->set_transparency(true);
    }
    saved.materials.add(reference);
    const auto text = written(saved);

    Stores loaded;
    // The replacements have ids 10, 11 and 3 instead of 1, 2 and 9, so the links can be restored
    // by position alone: t1 was at index 1, which is now the texture with id 11.
    loaded.textures.add(make_texture(10));
    loaded.textures.add(make_texture(11));
    loaded.samplers.add(std::make_shared<test::FakeSampler>(backend::SamplerDesc{}, 3));
    read_into(loaded, text);
    ASSERT_EQ(loaded.materials.size(), 1U);
    const auto m = loaded.materials.get(0).lock();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), "shiny");
    EXPECT_EQ(m->kind(), "phong");
    // Compared exactly, so the text has to carry enough digits to give back the same float for
    // 0.1f.
    EXPECT_EQ(m->get_ambient(), (backend::Material::Color{0.1f, 0.2f, 0.3f, 1.f}));
    EXPECT_FALSE(m->get_diffuse().has_value());
    EXPECT_EQ(m->get_diffuse_tex().value(), loaded.textures.get(1));
    // Reading the material also sets the sampler on the store's texture, which had none before.
    EXPECT_EQ(loaded.textures.get(1)->get_sampler(), loaded.samplers.get(0));
    EXPECT_FALSE(m->get_specular_tex().has_value());
    EXPECT_EQ(m->get_shininess(), 12.5f);
    EXPECT_TRUE(m->get_transparency());
    EXPECT_FALSE(m->get_alpha_discard());
    // The loaded stores write the same document.
    EXPECT_EQ(written(loaded), text);
}

TEST(MaterialRecords, LenientSwitchesAndLoneSampler) {
    Stores stores;
    stores.samplers.add(std::make_shared<test::FakeSampler>(backend::SamplerDesc{}, 3));
    const std::string document =
        R"({"materials":[{"Name":"a","Type":"phong","AlphaDiscard":"on","Diffuse_sampler":0}]})";
    // The lower-case "on" reads as off instead of raising an error, the missing Transparency key
    // is accepted, and so is another line in place of End_Materials. Diffuse_sampler names an
    // existing sampler, but without a Diffuse_tex the material gets no texture.
    read_into(stores, "Size=" + std::to_string(document.size()) + "\n" + document + "whatever\n");
    const auto m = stores.materials.get(0).lock();
    EXPECT_FALSE(m->get_alpha_discard());
    EXPECT_FALSE(m->get_diffuse_tex().has_value());
}

TEST(MaterialRecords, CorruptTablesFail) {
    // Computes the right size, so a failure comes from the JSON itself and not from the framing
    // around it.
    auto sized = [](const std::string& document) {
        return "Size=" + std::to_string(document.size()) + "\n" + document + "End_Materials\n";
    };
    struct Case {
        const char* what;
        std::string text;
        std::string message_start;
    };
    // Each case starts with empty stores, so even texture index 0 is past the end, and -1 ends in
    // the same error. The oversized length is met by just 4 bytes of data. The short colour lacks
    // its fourth component, which fails like a missing name.
    const std::vector<Case> cases{
        {"no size", "size=4\nnullEnd_Materials\n", "Key Value Not Found Size"},
        {"negative size", "Size=-4\nnull", "Negative Value Size"},
        {"size beyond data", "Size=999999999999\nnull", "Unexpected End of Data"},
        {"bad json", sized("{\"materials\":["), "[json.exception.parse_error"},
        {"missing name", sized(R"({"materials":[{"Type":"phong"}]})"), "[json.exception.out_of_range"},
        {"texture out of range", sized(R"({"materials":[{"Name":"a","Type":"phong","Diffuse_tex":0}]})"),
         "invalid vector subscript"},
        {"negative texture", sized(R"({"materials":[{"Name":"a","Type":"phong","Ambient_tex":-1}]})"),
         "invalid vector subscript"},
        {"short colour", sized(R"({"materials":[{"Name":"a","Type":"p","Ambient":{"R":1,"G":1,"B":1}}]})"),
         "[json.exception.out_of_range"},
    };
    for (const auto& c : cases) {
        Stores stores;
        try {
            read_into(stores, c.text);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::exception& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test; the
            // rest of a JSON error message is left open.
            EXPECT_EQ(std::string(e.what()).rfind(c.message_start, 0), 0U) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace velmar::workspace
