// The sub-group stores and component serializers: ids, collection, and the JSON of each component.
#include "engine/components/light_component.hpp"
#include "engine/components/skybox_component.hpp"
#include "model_io/sub_groups/sub_group_serializers.hpp"
#include "support/capture_sink.hpp"
#include "sub_group_fixture.hpp"

#include <gtest/gtest.h>

namespace velmar::vosk::test {
namespace {

using nlohmann::json;

// Runs serializers directly against stores, with no stream between. Ids in the JSON can then be
// checked against what the stores hold.
class SubGroupSerializersTest : public SubGroupTest {
protected:
    void SetUp() override {
        SubGroupTest::SetUp();
        serializers = sub_group::create_sub_group_serializers();
        // After linking, serializing a component adds its resources to `stores`, and deserializing
        // resolves ids from there. Both directions depend on this call.
        sub_group::link_stores(*serializers, stores);
    }
    // The stores' resources go before the render back end does.
    void TearDown() override {
        // The serializers go first because they are linked to the stores.
        serializers.reset();
        stores = sub_group::SubGroupStores();
        SubGroupTest::TearDown();
    }

    // Dereferences the lookup without a check, so the name must be a registered one: Translation,
    // Graphics, Mesh, Material or SkyBox.
    sub_group::IComponentSerializer& named(std::string_view name) {
        return *sub_group::find_by_name(*serializers, name);
    }

    // Declared before the serializers, so it is also destroyed after them.
    sub_group::SubGroupStores stores;
    std::unique_ptr<sub_group::CompSerializerQuery> serializers;
};

TEST_F(SubGroupSerializersTest, CollectionNumbersObjectsBreadthFirstAndResourcesOnce) {
    build_group();
    auto grandchild = scene->create_object("Deep", child);
    auto other = scene->create_object("Other", nullptr);
    add<engine::MeshComponent>(*other)->meshes->push_back(mesh);
    add<engine::MeshComponent>(*other)->meshes->push_back(triangle("Second list"));  // not collected
    // The texture now fills two slots of one material, diffuse and specular, and must still be
    // counted once.
    material->set_specular_tex(texture);
    std::weak_ptr<backend::Material> gone;
    {
        // The local shared pointer ends with this block and the manager has let go of the
        // material, so `gone` is expired when it is attached. Neither the material nor its "Only
        // Dropped" texture may be collected.
        auto dropped = backend().material_manager().create_material("default", "Dropped").lock();
        dropped->set_ambient_tex(checker("Only Dropped"));
        gone = dropped;
        backend().material_manager().remove_material(dropped->id());
    }
    // "Other" now has three components, two mesh lists and this one, which make up the 3 in the
    // component count below.
    add<engine::MaterialComponent>(*other)->materials.push_back(gone);

    // "Leaf" is given too, after its parent: it keeps the id of its first visit.
    const auto collected = sub_group::collect_sub_group({parent, other, child});
    std::vector<std::string> order;
    for (const auto& [id, object] : *collected.objects) order.push_back(object->name());
    // Both roots come before any child, and "Deep" comes last as the only object two levels down.
    // Depth first would have put "Leaf" second.
    EXPECT_EQ(order, (std::vector<std::string>{"Holder", "Other", "Leaf", "Deep"}));
    EXPECT_EQ(collected.meshes->count(), 1u);
    EXPECT_EQ(collected.materials->count(), 1u);
    EXPECT_EQ(collected.textures->count(), 1u);
    // The texture does have a sampler, yet collection leaves this store empty. It is filled later,
    // during writing, since the written stream holds one sampler.
    EXPECT_EQ(collected.samplers->count(), 0u);
    // Every component is stored, the light and the second mesh list included.
    EXPECT_EQ(collected.components->count(), parent->components().size() + child->components().size() + 3u);
    EXPECT_TRUE(collected.components->id_of(
        {typeid(engine::LightComponent), parent->get_component(typeid(engine::LightComponent))}));

    const auto empty = sub_group::collect_sub_group({});
    EXPECT_EQ(empty.objects->count() + empty.components->count() + empty.meshes->count(), 0u);
    EXPECT_THROW(empty.objects->at(0), std::out_of_range);
}

TEST_F(SubGroupSerializersTest, StoreLookupsOfUnknownIdsFailWithTheMapText) {
    stores.meshes->add(triangle("A"));
    // One id below the range, one just past the single entry, and 2^40, whose low 32 bits are
    // zero. Narrowing that last id to 32 bits would turn it into the valid id 0.
    for (const std::int64_t id : {std::int64_t{-1}, std::int64_t{1}, std::int64_t{1} << 40}) {
        try {
            stores.meshes->at(id);
            ADD_FAILURE() << id;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid map<K, T> key");
        }
    }
}

TEST_F(SubGroupSerializersTest, RegistryKeepsOneSerializerPerType) {
    EXPECT_EQ(serializers->serializers().size(), 5u);
    EXPECT_EQ(serializers->find_serializer(typeid(engine::LightComponent)), nullptr);
    std::unique_ptr<sub_group::IComponentSerializer> second = std::make_unique<sub_group::TranslationLoaderSaver>();
    // Registering a type a second time leaves the count at 5. Both serializers have the same name,
    // so the check below does not tell which of them was kept.
    serializers->register_serializer(second, typeid(engine::TranslationComponent));
    EXPECT_EQ(serializers->serializers().size(), 5u);
    EXPECT_EQ(serializers->find_serializer(typeid(engine::TranslationComponent))->name(), "Translation");
}

TEST_F(SubGroupSerializersTest, TranslationWritesItsThreeVectors) {
    auto t = std::make_shared<engine::TranslationComponent>();
    t->translate = {1, 2, 3};
    t->rotate = {0, 1.5f, 0};
    // nlohmann's default object sorts its keys, hence rotate, scale, translate and not the order
    // of the fields.
    EXPECT_EQ(
        named("Translation").serialize(t).dump(),
        R"({"rotate":{"X":0.0,"Y":1.5,"Z":0.0},"scale":{"X":1.0,"Y":1.0,"Z":1.0},"translate":{"X":1.0,"Y":2.0,"Z":3.0}})");
    auto bad = named("Translation").serialize(t);
    bad["scale"]["Y"] = "big";
    try {
        named("Translation").deserialize(bad);
        ADD_FAILURE();
    } catch (const json::type_error& e) {
        EXPECT_STREQ(e.what(), "[json.exception.type_error.302] type must be number, but is string");
    }
}

TEST_F(SubGroupSerializersTest, GraphicsCarriesItsSwitchAndRefusesOtherShapes) {
    auto g = std::make_shared<engine::GraphicsComponent>();
    g->set_enabled(false);
    EXPECT_EQ(named("Graphics").serialize(g).dump(), R"({"Enable":false})");
    const auto read = std::static_pointer_cast<engine::GraphicsComponent>(
        named("Graphics").deserialize(json{{"Enable", false}}).component);
    EXPECT_FALSE(read->enabled());
    // A string cannot be indexed by key, 1 is not converted to a boolean, and a missing "Enable"
    // is read as null and so fails as a wrong type, not as a missing key.
    const std::pair<json, std::string> bad[] = {
        {json("on"), "[json.exception.type_error.305] cannot use operator[] with a string argument with string"},
        {json{{"Enable", 1}}, "[json.exception.type_error.302] type must be boolean, but is number"},
        {json::object(), "[json.exception.type_error.302] type must be boolean, but is null"},
    };
    for (const auto& [value, message] : bad) {
        try {
            named("Graphics").deserialize(value);
            ADD_FAILURE() << value.dump();
        } catch (const json::type_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST_F(SubGroupSerializersTest, MeshIdsRepeatAndReadLeniently) {
    auto twice = std::make_shared<engine::MeshComponent>();
    auto a = triangle("A");
    twice->meshes->push_back(a);
    twice->meshes->push_back(nullptr);
    twice->meshes->push_back(a);
    // The null entry is skipped, and the repeated mesh keeps both places in the list under the one
    // id 0.
    EXPECT_EQ(named("Mesh").serialize(twice).dump(), R"({"meshes":[0,0]})");
    EXPECT_EQ(stores.meshes->count(), 1u);
    // An empty list writes null, not an object with an empty array.
    EXPECT_TRUE(named("Mesh").serialize(std::make_shared<engine::MeshComponent>()).is_null());

    stores.meshes->add(triangle("B"));
    stores.meshes->add(triangle("C"));
    // Returns a copy of the list, since the component that owns it goes away when the lambda ends.
    const auto read = [&](const json& value) {
        return *std::static_pointer_cast<engine::MeshComponent>(named("Mesh").deserialize(value).component)->meshes;
    };
    EXPECT_EQ(read(json{{"meshes", {0, 0}}}), (engine::MeshComponent::MeshList{a, a}));
    // "x" is skipped and 2.9 is cut to 2, which is mesh "C": "A" has id 0 and "B" id 1.
    EXPECT_EQ(read(json::parse(R"({"meshes":["x",2.9]})")), (engine::MeshComponent::MeshList{stores.meshes->at(2)}));
    EXPECT_TRUE(read(json(7)).empty());
    EXPECT_TRUE(read(json::object()).empty());
    // Wrong types are tolerated, but a numeric id past the last one, here 3 with three meshes
    // stored, still throws.
    EXPECT_THROW(read(json{{"meshes", {3}}}), std::out_of_range);
}

TEST_F(SubGroupSerializersTest, MaterialsOfDroppedReferencesWriteNull) {
    auto component = std::make_shared<engine::MaterialComponent>();
    {
        auto dropped = backend().material_manager().create_material("default", "Dropped").lock();
        component->materials.push_back(dropped);
        backend().material_manager().remove_material(dropped->id());
    }
    // The component's only reference has expired, so it writes the same null as an empty list
    // would, and that null reads back as a component without materials.
    EXPECT_TRUE(named("Material").serialize(component).is_null());
    const auto read =
        std::static_pointer_cast<engine::MaterialComponent>(named("Material").deserialize(nullptr).component);
    EXPECT_TRUE(read->materials.empty());
}

TEST_F(SubGroupSerializersTest, SkyBoxNeedsACubeMap) {
    const utils::Image face({2, 2}, utils::pixel::RGBA8);
    auto cube = backend().create_cube_texture({"Sky", face.meta});
    // Takes id 0, so the cube map gets id 1 when the sky box is serialized, and id 0 is left as a
    // flat texture for the refusal below.
    stores.textures->add(checker("Flat"));
    auto box = std::make_shared<engine::SkyboxComponent>(cube);
    EXPECT_EQ(named("SkyBox").serialize(box).dump(), R"({"SkyBox":1})");

    const auto back = named("SkyBox").deserialize(json{{"SkyBox", 1}});
    ASSERT_TRUE(back.component);
    EXPECT_EQ(std::static_pointer_cast<engine::SkyboxComponent>(back.component)->skybox().texture, cube);

    velmar::test::ScopedCapture cap("");
    // Id 0 exists but is the flat texture. The result is an empty component and a logged error,
    // not an exception.
    EXPECT_FALSE(named("SkyBox").deserialize(json{{"SkyBox", 0}}).component);
    EXPECT_TRUE(cap.contains("Sky Box Texture not Cube Map", spdlog::level::err));
    // A missing "SkyBox" key is refused in the same quiet way, with no component.
    EXPECT_FALSE(named("SkyBox").deserialize(json{{"Sky", 0}}).component);
}

}  // namespace
}  // namespace velmar::vosk::test
