#pragma once
// A pipe takes one camera's image through an ordered chain of filters to one screen.
#include "backend/system/filter.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmar::backend {

class TransformPipe {
public:
    virtual ~TransformPipe() = default;
    // Remember the record's id; 0 until set (no object has id 0).
    virtual void set_camera(const Camera& camera) = 0;
    virtual void set_screen(const Screen& screen) = 0;
    virtual std::uint32_t camera_id() const = 0;
    virtual std::uint32_t screen_id() const = 0;
    // Gives the filter a context of its own and appends it, under the pipe's lock.
    virtual void add_filter(std::unique_ptr<Filter>&& filter) = 0;
    // Index equal to the length appends. Past the end: logged, std::invalid_argument
    // "Insert Filter Index > Fiters Size", and the filter stays with the caller.
    virtual void insert_filter(std::unique_ptr<Filter>&& filter, std::uint32_t index) = 0;
    // Takes the filter out of the chain under the lock and hands it back; empty when the chain
    // does not hold it. It must outlive any use of a copy of the chain taken before.
    virtual std::unique_ptr<Filter> remove_filter(const Filter* filter) = 0;
    // A copy of the chain taken under the lock; filters must not be removed while it is used.
    virtual std::vector<const Filter*> filters() const = 0;
    virtual std::vector<Filter*> filters() = 0;
    virtual std::uint32_t id() const = 0;
};

}  // namespace velmar::backend
