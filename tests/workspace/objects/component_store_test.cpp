/*
 * Exercises the component store, its serializers, the object store that refers to components by
 * index, and the scene adapter. The fixture tests take serializers from a workspace manager's
 * registry, feed them JSON and compare the filled slots, the error reports and the JSON written
 * back. Because objects name components by position, many checks pin the index of a record as well
 * as its value. The tests outside the fixture build their own registry, scene or serializer and
 * need no rig.
 */
#include "workspace/workspace_fixture.hpp"

#include "engine/components/graphics_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/translation_component.hpp"
#include "workspace/objects/component_store.hpp"
#include "workspace/objects/obj_store.hpp"
#include "workspace/objects/standard_serializers.hpp"
#include "workspace/objects/surface_serializer.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

namespace velmar::workspace {
namespace {

using nlohmann::json;

// GoogleTest constructs a new fixture object for each test, so meshes, objects and registrations
// made in one test do not reach another.
class ComponentRecords : public ::testing::Test {
protected:
    // Returns the manager's own registry by reference, so serializers found here resolve indices
    // in the stores of this rig.
    ComponentSerializerContainer& registry() { return rig.manager.serializer_registry(); }
    test::WorkspaceRig rig;
};

TEST_F(ComponentRecords, UnreadableRecordsKeepTheirPositionsAndAreReported) {
    std::vector<std::string> errors;
    velmar::test::ScopedCapture cap("");
    // The callback receives a view, and emplace_back copies its text so the message can be checked
    // after the call has ended.
    vosk::ComponentStore store(registry(), [&](std::string_view error) { errors.emplace_back(error); });
    // Records 0 and 5 yield a component, the latter even from empty data. Record 1 names an
    // unknown serializer and 3 and 4 carry null, which leaves silent empty slots. Record 2 lacks Y
    // and Z and record 6 has no key, and these two are reported.
    store.read_document(json::parse(R"({"Components": [
        {"key": "Graphics", "data": {"Graphics": true}},
        {"key": "NoSuchSerializer", "data": {}},
        {"key": "Translation", "data": {"translate": {"X": 1}}},
        {"key": "SkyBox", "data": null},
        {"key": "SkyBox", "data": null},
        {"key": "Graphics", "data": {}},
        {"data": {}}]})"));
    // A record that fails still takes a slot. Dropping one would shift the later indices, and
    // objects would then point at the wrong component.
    ASSERT_EQ(store.size(), 7U);
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::GraphicsComponent>(store.get(0).component));
    for (const std::uint32_t empty : {1U, 2U, 3U, 4U, 6U}) EXPECT_FALSE(store.get(empty).component) << empty;
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::GraphicsComponent>(store.get(5).component));
    ASSERT_EQ(errors.size(), 2U);
    // Finding the prefix at position 0 is a starts-with test. The rest of the message is left
    // open, as it depends on the exception.
    EXPECT_EQ(errors[0].rfind("Exception while reading Data from Translation ", 0), 0U) << errors[0];
    // The two spaces are what remains around the serializer name when the record has no key.
    EXPECT_EQ(errors[1].rfind("Exception while reading Data from  ", 0), 0U) << errors[1];
    // A skipped record is news, not a warning: the load goes on.
    EXPECT_TRUE(cap.contains("Exception while reading Data from Translation ", spdlog::level::info));
    EXPECT_FALSE(cap.contains("Exception while reading Data from", spdlog::level::warn));
}

// A load reads a plain Components document from its text, record by record: the store and the
// reports must be those of the whole parsed document, and any other form is left to the latter.
TEST_F(ComponentRecords, ReadingFromTheTextMatchesReadingTheParsedDocument) {
    struct Case {
        const char* text;
        // Whether plain_component_records takes the text. Odd entries inside the array keep it
        // true; another top-level key, a repeated Components key or a value that is no array makes
        // it false.
        bool plain;
    };
    const Case cases[] = {
        {R"({"Components": []})", true},
        {R"({"Components": [{"key": "Graphics", "data": {"Graphics": true}}, 7, [1, {"key": "Graphics"}], null,
             {"key": "NoSuchSerializer", "data": {}}, {"key": "Translation", "data": {"translate": {"X": 1}}},
             {"data": {}}, {"key": 3, "data": {}}, "Graphics",
             {"key": "Translation", "data": {"translate": {"X": 1, "Y": 2, "Z": 3}, "rotate": {"X": 0, "Y": 0, "Z": 0},
              "scale": {"X": 1, "Y": 1, "Z": 1}}}]})",
         true},
        {R"({"Components": [{"key": "Graphics", "data": {}}], "Other": [5]})", false},
        {R"({"Other": [5], "Components": [{"key": "Graphics", "data": {}}]})", false},
        {R"({"Components": [1], "Components": [{"key": "Graphics", "data": {}}]})", false},
        {R"({"Components": {"a": {"key": "Graphics", "data": {}}}})", false},
        {R"({"Components": 5})", false},
        {R"([{"Components": []}])", false},
        {R"(null)", false},
    };
    // The view ends before the terminating zero, so the reader gets the JSON characters alone.
    const auto bytes = [](const char* text) {
        const std::string_view view(text);
        return std::vector<std::uint8_t>(view.begin(), view.end());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = bytes(c.text);
        const auto records = vosk::plain_component_records(text);
        // Fatal on mismatch, because the optional is dereferenced below.
        ASSERT_EQ(records.has_value(), c.plain);
        if (!c.plain) continue;
        // Entries that are no objects count too: the long case has ten records, among them 7, null
        // and a string.
        EXPECT_EQ(records->count, json::parse(c.text).at("Components").size());
        std::vector<std::string> whole_errors, text_errors;
        // Each store has its own error list, so that the number, text and order of the reports can
        // be compared.
        vosk::ComponentStore whole(registry(), [&](std::string_view error) { whole_errors.emplace_back(error); });
        vosk::ComponentStore by_text(registry(), [&](std::string_view error) { text_errors.emplace_back(error); });
        whole.read_document(json::parse(c.text));
        by_text.read_records(*records);
        EXPECT_EQ(text_errors, whole_errors);
        ASSERT_EQ(by_text.size(), whole.size());
        for (std::uint32_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(by_text.get(i).type, whole.get(i).type) << i;
            // Each store builds its own component objects, so pointers would differ; what has to
            // agree is which slots are filled.
            EXPECT_EQ(static_cast<bool>(by_text.get(i).component), static_cast<bool>(whole.get(i).component)) << i;
        }
    }
    // A text cut short, one with trailing characters and an empty one. nlohmann puts the position
    // into its message, so equal messages also mean that both paths stopped at the same place.
    for (const char* broken : {R"({"Components": [{"key": "Graphics"})", R"({"Components": []} x)", ""}) {
        SCOPED_TRACE(broken);
        std::string whole_error, text_error;
        try {
            (void)json::parse(broken);
        } catch (const json::parse_error& e) {
            whole_error = e.what();
        }
        try {
            (void)vosk::plain_component_records(bytes(broken));
        } catch (const json::parse_error& e) {
            text_error = e.what();
        }
        // Without this check, two readers that both accepted the text would compare equal as two
        // empty strings.
        EXPECT_FALSE(whole_error.empty());
        EXPECT_EQ(text_error, whole_error);
    }
}

TEST_F(ComponentRecords, EmptyStoresAndEmptyListsWriteArraysAndNullReadsAsEmpty) {
    vosk::ObjStore objects;
    vosk::ComponentStore store(registry());
    // A default nlohmann value is null, so an empty list has to be written as an array on purpose.
    EXPECT_EQ(store.to_json(), json::parse(R"({"Components": []})"));
    EXPECT_EQ(vosk::objs_document(objects, store), json::parse(R"({"objs": []})"));
    // nullptr converts to a JSON null. Both entry points take it as a store without records and do
    // not throw.
    store.read_document(nullptr);
    store.from_json(nullptr);
    EXPECT_EQ(store.size(), 0U);

    auto* mesh_serializer = registry().find_serializer(typeid(engine::MeshComponent));
    auto* material_serializer = registry().find_serializer(typeid(engine::MaterialComponent));
    ASSERT_TRUE(mesh_serializer && material_serializer);
    EXPECT_EQ(mesh_serializer->serialize(std::make_shared<engine::MeshComponent>()), json::parse(R"({"meshes": []})"));
    EXPECT_EQ(material_serializer->serialize(std::make_shared<engine::MaterialComponent>()),
              json::parse(R"({"materials": []})"));
    // Null data still gives a component, unlike the null SkyBox records above, which leave their
    // slots empty.
    for (auto* serializer : {mesh_serializer, material_serializer}) EXPECT_TRUE(serializer->deserialize(nullptr).component);
}

TEST_F(ComponentRecords, MeshIndicesReadInOrderSkippingWhatIsNoNumber) {
    auto& meshes = *rig.manager.dev_obj_stores().meshes;
    // Five meshes make 0 to 4 the valid indices for the reads below.
    for (int i = 0; i < 5; ++i) meshes.add(rig.resources.create_mesh(backend::Mesh::Triangles));
    auto* serializer = registry().find_serializer(typeid(engine::MeshComponent));
    // Returns the list by value, since the component may be gone once the pack goes out of scope.
    const auto read = [&](const char* text) {
        const auto pack = serializer->deserialize(json::parse(text));
        return *std::static_pointer_cast<engine::MeshComponent>(pack.component)->meshes;
    };
    // Index 4 comes before 0, so a reader that sorted the indices or followed store order would
    // fail.
    const engine::MeshComponent::MeshList expected{meshes.get(4), meshes.get(0)};
    EXPECT_EQ(read(R"({"meshes": [4, 0]})"), expected);
    // The string is skipped, and 2.9 is cut to index 2 rather than rounded to 3.
    EXPECT_EQ(read(R"({"meshes": ["x", 2.9]})"), engine::MeshComponent::MeshList{meshes.get(2)});
    // A bare number is read as a list of one.
    EXPECT_EQ(read(R"({"meshes": 3})"), engine::MeshComponent::MeshList{meshes.get(3)});
    EXPECT_THROW(read(R"({"meshes": [5]})"), std::out_of_range);
    // 1e300 fits no integer type, and converting it directly would be undefined, so it has to end
    // in the same range error as 5.
    EXPECT_THROW(read(R"({"meshes": [1e300]})"), std::out_of_range);
    // json::out_of_range is nlohmann's own type and does not derive from std::out_of_range, so a
    // missing key stays distinct from a missing mesh.
    EXPECT_THROW(read(R"({})"), json::out_of_range);

    auto component = std::make_shared<engine::MeshComponent>();
    component->meshes->assign(expected.begin(), expected.end());
    // Writing turns the mesh pointers back into their store indices, in list order.
    EXPECT_EQ(serializer->serialize(component), json::parse(R"({"meshes": [4, 0]})"));
}

TEST_F(ComponentRecords, TranslationAndGraphicsRoundTripAndMissingKeysThrow) {
    auto* translation = registry().find_serializer(typeid(engine::TranslationComponent));
    auto place = std::make_shared<engine::TranslationComponent>();
    // These values are exact in binary floating point, so plain equality holds after the round
    // trip. The axes differ, which would expose a swap.
    place->translate = {1.5f, -2, 3};
    place->scale = {2, 2, 2};
    const auto value = translation->serialize(place);
    const auto back = std::static_pointer_cast<engine::TranslationComponent>(translation->deserialize(value).component);
    EXPECT_EQ(back->translate, place->translate);
    EXPECT_EQ(back->scale, place->scale);
    auto broken = value;
    // One missing axis is enough to fail: it gets no default value.
    broken["scale"].erase("Z");
    EXPECT_THROW(translation->deserialize(broken), json::out_of_range);

    auto* graphics = registry().find_serializer(typeid(engine::GraphicsComponent));
    auto off = std::make_shared<engine::GraphicsComponent>();
    // The enabled state is not part of the record. A disabled component is still written as true,
    // and null data reads back as enabled.
    off->set_enabled(false);
    EXPECT_EQ(graphics->serialize(off), json::parse(R"({"Graphics": true})"));
    EXPECT_TRUE(std::static_pointer_cast<engine::GraphicsComponent>(graphics->deserialize(nullptr).component)->enabled());
}

TEST_F(ComponentRecords, SharedComponentsAreStoredOnceAndObjectsNumberBreadthFirst) {
    auto shared = std::make_shared<engine::GraphicsComponent>();
    // root has the children first and second, and first has the child grand. Depth-first numbering
    // would put grand ahead of second, so the expected names tell the two orders apart.
    auto root = rig.scene.create_object("root", nullptr);
    auto first = rig.scene.create_object("first", root);
    rig.scene.create_object("second", root);
    rig.scene.create_object("grand", first);
    root->add_component(shared);
    first->add_component(shared);
    first->add_component(std::make_shared<engine::TranslationComponent>());

    // The object store has to exist first, because the component store is gathered from its
    // objects.
    auto objects = vosk::make_obj_store(rig.adapter);
    auto components = vosk::make_component_store(registry(), *objects);
    // The shared component hangs on two objects but counts once; the translation is the second
    // entry.
    EXPECT_EQ(components->size(), 2U);
    const auto document = vosk::objs_document(*objects, *components);
    const auto& records = document.at("objs");
    ASSERT_EQ(records.size(), 4U);
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(record.at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"root", "first", "second", "grand"}));
    // An object without a parent has no such key, rather than a null or a reserved index.
    EXPECT_FALSE(records[0].contains("parent"));
    EXPECT_EQ(records[1]["parent"], 0);
    EXPECT_EQ(records[2]["parent"], 0);
    // Parent numbers are positions in this same array: grand refers to 1, which is first.
    EXPECT_EQ(records[3]["parent"], 1);
    EXPECT_FALSE(records[2].contains("components"));
    // root is visited first, so the shared component gets index 0.
    EXPECT_EQ(records[0]["components"], json::parse("[0]"));
    EXPECT_EQ(records[1]["components"].size(), 2U);
}

TEST(ComponentRegistry, FirstRegistrationWinsAndListingFollowsTypeOrder) {
    // The callback fills the registry during construction. Null dependencies are enough here, as
    // nothing is serialized or deserialized.
    ComponentSerializerContainer registry([](ComponentSerializerContainer& r) {
        register_workspace_serializers(r, nullptr, nullptr, nullptr);
    });
    std::unique_ptr<IComponentSerializer> second = std::make_unique<TranslationLoaderSaver>();
    auto* raw = second.get();
    registry.register_serializer(second, typeid(engine::TranslationComponent));
    // The pointer is passed as an lvalue. A refused registration leaves ownership with the caller,
    // so second still holds the object.
    EXPECT_EQ(second.get(), raw);
    EXPECT_NE(registry.find_serializer(typeid(engine::TranslationComponent)), raw);
    // For an unregistered type, find_serializer returns null while serializer_for throws.
    EXPECT_EQ(registry.find_serializer(typeid(int)), nullptr);
    EXPECT_THROW(registry.serializer_for(typeid(int)), std::out_of_range);

    std::vector<std::type_index> types{typeid(engine::TranslationComponent), typeid(engine::GraphicsComponent),
                                       typeid(engine::MeshComponent),        typeid(engine::MaterialComponent),
                                       typeid(engine::LightComponent),       typeid(engine::SkyboxComponent),
                                       typeid(engine::CameraComponent),      typeid(engine::ScreenComponent)};
    // The order of type_index values is up to the implementation, so the expected listing is
    // sorted at run time instead of being written down.
    std::sort(types.begin(), types.end());
    std::vector<std::string> expected;
    for (const auto& type : types) expected.push_back(registry.find_serializer(type)->name());
    std::vector<std::string> listed;
    for (auto* serializer : registry.serializers()) listed.push_back(serializer->name());
    EXPECT_EQ(listed, expected);
}

TEST(App3DSceneAdapter, KeptObjectsStayOutOfListingsAndClearing) {
    engine_system::GameScene scene(engine::create_scene({}));
    auto camera = scene.create_object("Main Camera", nullptr);
    auto lens = scene.create_object("Lens", camera);
    // Keeping the camera also keeps Lens, its child, which is not named in the list.
    App3DScene adapter(scene, {camera});
    auto first = adapter.create_object("A");
    // This Target lies deeper and is created before the root of the same name, so a search by
    // creation order or depth first would find it instead.
    auto deep = scene.create_object("Target", first);
    auto last = adapter.create_object("Target");

    EXPECT_EQ(adapter.root_objects(), (std::vector<ObjectHandle>{first, last}));
    EXPECT_EQ(adapter.find_object("Target"), last);  // roots before children
    // Adding an object that is already in the scene, with a null parent, must not detach it from
    // its current parent.
    adapter.add_object(deep, nullptr);
    EXPECT_EQ(deep->parent().lock(), first);

    adapter.clear();
    EXPECT_TRUE(adapter.root_objects().empty());
    EXPECT_EQ(scene.scene().objects(), (std::vector<ObjectHandle>{camera, lens}));
    // A second clear finds just the kept objects and has to leave both in place.
    adapter.clear();
    EXPECT_EQ(scene.scene().objects().size(), 2U);
}

}  // namespace
}  // namespace velmar::workspace

namespace velmar::workspace {
namespace {

TEST(SurfaceRecords, PrimaryFlagIsWrittenAndReadWhenPresent) {
    SurfCompSerializer serializer;
    auto surface = std::make_shared<vosk::SurfaceComponent>();
    surface->set_primary(true);
    EXPECT_EQ(serializer.serialize(surface), nlohmann::json::parse(R"({"is_primary": true})"));
    // Copies the flag out before the deserialized component is released.
    const auto read = [&](const char* text) {
        return std::static_pointer_cast<vosk::SurfaceComponent>(serializer.deserialize(nlohmann::json::parse(text)).component)
            ->is_primary();
    };
    EXPECT_TRUE(read(R"({"is_primary": true})"));
    // A missing key and a value that is no object both leave the flag false.
    EXPECT_FALSE(read("{}"));
    EXPECT_FALSE(read("[true]"));
    // A number is not converted to a bool: a key that is present must have the right type.
    EXPECT_THROW(read(R"({"is_primary": 1})"), nlohmann::json::type_error);
}

}  // namespace
}  // namespace velmar::workspace
