#pragma once
// The registry of engine systems, kept in the order in which the loop updates them.
#include "engine/loop/system.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>

namespace velmar::engine {

class IEngineSystems {
public:
    virtual ~IEngineSystems() = default;
    virtual std::optional<ISystem*> find_by_name(std::string_view name) = 0;
    // Never rejects: a repeated type goes after the systems already registered under it.
    virtual ISystem* add(std::type_index type, std::unique_ptr<ISystem> system) = 0;
    virtual std::shared_ptr<scene_::IObjQuery> object_query() = 0;
    virtual std::optional<ISystem*> find_by_type(std::type_index type) = 0;
};

class EngineSystemsImpl final : public IEngineSystems {
public:
    // Registry order: input polling first, then every other system by its type; equal types keep
    // the order in which they were added.
    struct Key {
        int rank;
        std::type_index type;
        bool operator<(const Key& other) const {
            if (rank != other.rank) return rank < other.rank;
            return type < other.type;
        }
    };
    using Entries = std::multimap<Key, std::unique_ptr<ISystem>>;

    explicit EngineSystemsImpl(std::shared_ptr<scene_::IObjQuery> query);

    std::optional<ISystem*> find_by_name(std::string_view name) override;
    ISystem* add(std::type_index type, std::unique_ptr<ISystem> system) override;
    std::shared_ptr<scene_::IObjQuery> object_query() override;
    std::optional<ISystem*> find_by_type(std::type_index type) override;

    const Entries& entries() const { return entries_; }

private:
    Entries entries_;
    std::shared_ptr<scene_::IObjQuery> query_;
};

}  // namespace velmar::engine
