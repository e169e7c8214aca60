#pragma once
// The sub-systems of the engine's render system: each keeps a list of the scene objects it works
// on, rebuilt from the scene at a fixed interval, and pushes their state into the render back end
// every tick.
#include "engine/components/camera_component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/core/obj_query.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "engine/components/world_transform_list.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velmar::engine {

// Monotonic time in nanoseconds.
using SyncClock = std::function<std::int64_t()>;
std::int64_t steady_now_ns();

class ISubSystem {
public:
    virtual ~ISubSystem() = default;
    virtual void scan() = 0;
    virtual void rescan() = 0;
    // process on the cached list, then a rebuild when the interval has passed.
    virtual void update() = 0;
    virtual void process() = 0;
    virtual void after_scan() {}
};

// List elements: the objects having every listed component.
template <class... C>
struct PackObj {
    using Element = std::shared_ptr<IGameObject>;
    static bool qualify(const std::shared_ptr<IGameObject>& object, std::vector<Element>& list) {
        if (!(object->get_component(typeid(C)) && ...)) return false;
        list.push_back(object);
        return true;
    }
};

// List elements: the first C and the first translation of each object having both.
template <class C, class T>
struct PackTuple {
    using Element = std::pair<std::shared_ptr<C>, std::shared_ptr<T>>;
    static bool qualify(const std::shared_ptr<IGameObject>& object, std::vector<Element>& list) {
        auto first = std::static_pointer_cast<C>(object->get_component(typeid(C)));
        auto second = std::static_pointer_cast<T>(object->get_component(typeid(T)));
        if (!first || !second) return false;
        list.emplace_back(std::move(first), std::move(second));
        return true;
    }
};

template <class Pack>
class SubSystem : public ISubSystem {
public:
    using Element = typename Pack::Element;

    SubSystem(std::shared_ptr<scene_::IObjQuery> query, std::int64_t interval_ms, SyncClock clock)
        : query_(std::move(query)), interval_ms_(interval_ms), clock_(std::move(clock)), last_scan_(clock_()) {}

    void scan() override {
        rebuild();
        after_scan();
    }
    void rescan() override {
        list_.clear();
        rebuild();
        after_scan();
    }
    void update() override {
        process();
        const std::int64_t now = clock_();
        if (periodic_ && now - last_scan_ >= interval_ms_ * 1'000'000) {
            rebuild();
            last_scan_ = now;
        }
    }

    const std::vector<Element>& list() const { return list_; }
    // Changes whenever the list is made again, even when it comes out the same.
    std::uint64_t list_generation() const { return list_generation_; }

protected:
    std::vector<Element> list_;

private:
    // The scene's list already holds each root's children after it, and the walk descends too:
    // every object is listed once, where it is first reached.
    void rebuild() {
        std::vector<Element> fresh;
        fresh.reserve(list_.size());
        std::unordered_set<const IGameObject*> seen;
        for (const auto& object : query_->objects()) walk(object, fresh, seen);
        list_ = std::move(fresh);
        ++list_generation_;
    }
    void walk(const std::shared_ptr<IGameObject>& object, std::vector<Element>& out,
              std::unordered_set<const IGameObject*>& seen) {
        if (!object || !seen.insert(object.get()).second) return;
        Pack::qualify(object, out);
        for (const auto& child : object->children()) walk(child, out, seen);
    }

    std::shared_ptr<scene_::IObjQuery> query_;
    std::int64_t interval_ms_;
    bool periodic_ = true;
    SyncClock clock_;
    std::int64_t last_scan_;
    std::uint64_t list_generation_ = 0;
};

// Visible drawables become material, instance, skeleton and mesh commands.
class ObjectRenderSystem final
    : public SubSystem<PackObj<GraphicsComponent, MaterialComponent, MeshComponent, TranslationComponent>> {
public:
    ObjectRenderSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock);
    void process() override;

private:
    bool skeleton_flag_ = false;
    // Each listed object's world transform, read before anything is drawn.
    WorldTransformList worlds_;
};

class CamSyncSystem final : public SubSystem<PackTuple<CameraComponent, TranslationComponent>> {
public:
    CamSyncSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock);
    void process() override;
};

class ScreenSyncSystem final : public SubSystem<PackTuple<ScreenComponent, TranslationComponent>> {
public:
    ScreenSyncSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock);
    void process() override;
};

class LightSyncSystem final : public SubSystem<PackTuple<LightComponent, TranslationComponent>> {
public:
    LightSyncSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock);
    void process() override;
};

}  // namespace velmar::engine
