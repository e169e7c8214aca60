#pragma once
// A vector whose every write counts as a change of world transforms (world_revision()), so that
// cached world values can tell, with one compare, that nothing anywhere has moved since they were
// made. Reads give the plain vector; writes go through assignment, += / -= or set().
#include "engine/core/hierarchy_revision.hpp"

#include <glm/vec3.hpp>

#include <cstring>

namespace velmar::engine {

class TrackedVec3 {
public:
    TrackedVec3(const glm::vec3& value = glm::vec3(0.0f)) : value_(value) {}
    TrackedVec3(const TrackedVec3&) = default;

    operator const glm::vec3&() const { return value_; }
    const glm::vec3& get() const { return value_; }
    float operator[](glm::length_t axis) const { return value_[axis]; }

    // The value is written before the change is counted: a reader that sees the count sees it.
    // Writing the same bits again is no change.
    TrackedVec3& operator=(const glm::vec3& value) {
        if (std::memcmp(&value_, &value, sizeof value_) == 0) return *this;
        value_ = value;
        transform_values_changed();
        return *this;
    }
    TrackedVec3& operator=(const TrackedVec3& other) { return *this = other.value_; }
    TrackedVec3& operator+=(const glm::vec3& delta) { return *this = value_ + delta; }
    TrackedVec3& operator-=(const glm::vec3& delta) { return *this = value_ - delta; }
    void set(glm::length_t axis, float value) {
        glm::vec3 changed = value_;
        changed[axis] = value;
        *this = changed;
    }

    friend bool operator==(const TrackedVec3& a, const TrackedVec3& b) { return a.value_ == b.value_; }

private:
    glm::vec3 value_;
};

}  // namespace velmar::engine
