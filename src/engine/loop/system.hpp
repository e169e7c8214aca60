#pragma once
// Base of every engine system: one named unit of per-tick work over the scene's objects.
#include "engine/core/obj_query.hpp"

#include <memory>
#include <string>
#include <utility>

namespace velmar::engine {

class ISystem {
public:
    explicit ISystem(std::shared_ptr<scene_::IObjQuery> query) : query(std::move(query)) {}
    virtual ~ISystem() = default;
    ISystem(const ISystem&) = delete;
    ISystem& operator=(const ISystem&) = delete;

    virtual std::string name() = 0;
    // One tick of work.
    virtual void update() = 0;

protected:
    std::shared_ptr<scene_::IObjQuery> query;
};

}  // namespace velmar::engine
