/*
 * Tests the registry that maps component types to serializers, and the typed serializer base that
 * casts components and tags results with their type. Two small serializers stand in for real ones
 * and are registered in the callback given to the registry's constructor. One test covers
 * registration, order and lookup; the other sends a component through JSON and back by way of the
 * untyped interface.
 */
#include "workspace/objects/component_serializers.hpp"

#include "engine/components/camera_component.hpp"
#include "engine/components/translation_component.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmar::workspace {
namespace {

struct Counter final : engine::IComponent {
    int value = 0;
    std::shared_ptr<engine::IComponent> clone() override { return std::make_shared<Counter>(*this); }
};

class CounterSerializer final : public ITemplateSerializer<Counter> {
public:
    using ITemplateSerializer::ITemplateSerializer;
    // The double braces make a JSON object with one key, not an array.
    nlohmann::json write(const std::shared_ptr<Counter>& c) override { return {{"value", c->value}}; }
    // A negative value gives a null component, and a missing key makes at() throw; the last test
    // uses both paths.
    std::shared_ptr<Counter> read(const nlohmann::json& v) override {
        if (v.at("value").get<int>() < 0) return nullptr;
        auto c = std::make_shared<Counter>();
        c->value = v.at("value").get<int>();
        return c;
    }
};

class TranslationSerializer final : public ITemplateSerializer<engine::TranslationComponent> {
public:
    using ITemplateSerializer::ITemplateSerializer;
    nlohmann::json write(const std::shared_ptr<engine::TranslationComponent>& c) override {
        return {c->translate.get().x};
    }
    // The input is ignored, since this serializer is only registered and looked up, never asked to
    // read.
    std::shared_ptr<engine::TranslationComponent> read(const nlohmann::json&) override {
        return std::make_shared<engine::TranslationComponent>();
    }
};

// Returns a pointer to the base type because registration takes its argument by reference, and a
// unique_ptr to the derived class could not bind to it.
template <class S>
std::unique_ptr<IComponentSerializer> make(const char* name) {
    return std::make_unique<S>(name);
}

TEST(ComponentSerializerContainer, FirstRegistrationWinsAndListIsInTypeOrder) {
    int calls = 0;
    std::unique_ptr<IComponentSerializer> rejected;
    ComponentSerializerContainer registry([&](ComponentSerializerContainer& self) {
        ++calls;
        auto counter = make<CounterSerializer>("Counter");
        self.register_serializer(counter, typeid(Counter));
        auto first = make<TranslationSerializer>("Translation");
        self.register_serializer(first, typeid(engine::TranslationComponent));
        // Kept outside the callback so that the test can look at it afterwards: a refused
        // serializer stays with the caller, while the first one remains registered.
        rejected = make<TranslationSerializer>("Second");
        self.register_serializer(rejected, typeid(engine::TranslationComponent));
    });
    // The callback has already run, once, by the time the constructor returns.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->name(), "Second");
    EXPECT_EQ(registry.find_serializer(typeid(engine::TranslationComponent))->name(), "Translation");
    // Looking up an unknown type gives null here, whereas serializer_for below throws.
    EXPECT_EQ(registry.find_serializer(typeid(engine::CameraComponent)), nullptr);

    std::vector<std::type_index> types{typeid(Counter), typeid(engine::TranslationComponent)};
    // The order of type_index values depends on the implementation, so the expected order is
    // computed by sorting.
    std::sort(types.begin(), types.end());
    const auto listed = registry.serializers();
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0], registry.find_serializer(types[0]));
    EXPECT_EQ(listed[1], registry.find_serializer(types[1]));

    try {
        registry.serializer_for(typeid(engine::CameraComponent));
        FAIL() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
}

TEST(ComponentSerializerContainer, TemplateSerializerCastsAndTagsType) {
    ComponentSerializerContainer registry([](ComponentSerializerContainer& self) {
        auto counter = make<CounterSerializer>("Counter");
        self.register_serializer(counter, typeid(Counter));
    });
    auto& serializer = registry.serializer_for(typeid(Counter));
    auto component = std::make_shared<Counter>();
    component->value = 42;
    const auto json = serializer.serialize(component);
    EXPECT_EQ(json, nlohmann::json({{"value", 42}}));

    const auto pack = serializer.deserialize(json);
    // The type travels beside the component, so a caller holding only the base pointer knows what
    // was read.
    EXPECT_EQ(pack.type, std::type_index(typeid(Counter)));
    EXPECT_EQ(std::dynamic_pointer_cast<Counter>(pack.component)->value, 42);

    // A read that yields nothing still names the type.
    const auto empty = serializer.deserialize({{"value", -1}});
    EXPECT_EQ(empty.type, std::type_index(typeid(Counter)));
    EXPECT_FALSE(empty.component);
    // The exception for the missing key passes through deserialize and is not turned into an empty
    // result.
    EXPECT_THROW(serializer.deserialize(nlohmann::json::object()), nlohmann::json::out_of_range);
}

}  // namespace
}  // namespace velmar::workspace
