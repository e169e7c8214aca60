/*
 * Stands in for mesh creation during an import: the factory hands out meshes and keeps a share of
 * each, so a test can look up afterwards what the import stored in them. Streams are held as
 * std::any and read back by type through stream().
 */
#pragma once
// A mesh handle that only keeps the streams handed to it, so imports run without a device.
#include "backend/wrappers/mesh_wrapper.hpp"
#include "model_io/import/mesh_create.hpp"

#include <any>
#include <map>
#include <memory>
#include <vector>

namespace velmar::modelIO::test {

class FakeMesh final : public backend::MeshWrapper {
public:
    explicit FakeMesh(std::int32_t id) : mesh_(std::make_shared<backend::Mesh>()) { mesh_->id = id; }
    std::int32_t id() const override { return mesh_->id; }
    std::shared_ptr<backend::Mesh> mesh() const override { return mesh_; }
    void set_dynamic() override { dynamic = true; }
    void clear_dynamic() override { dynamic = false; }
    bool is_dynamic() const override { return dynamic; }
    backend::Mesh::DrawMode draw_mode() const override { return backend::Mesh::Triangles; }
    void set_attribute(const std::any& data, const backend::ScalarKind*, std::size_t, std::size_t,
                       std::uint32_t attribute) override {
        // Keeps a copy, so the caller's data may go away. Setting the same attribute again
        // replaces it.
        attributes[attribute] = data;
    }
    void set_indices(const std::any& data, std::size_t, std::size_t) override { indices = data; }
    void get_attribute(const std::any&, const backend::ScalarKind*, std::size_t, std::size_t, std::uint32_t) override {}
    void get_indices(const std::any&, std::size_t, std::size_t) override {}

    template <class T>
    const std::vector<T>& stream(std::uint32_t attribute) const {
        // Throws std::out_of_range for an attribute that was never set and std::bad_any_cast
        // unless it was stored as exactly std::vector<T>.
        return std::any_cast<const std::vector<T>&>(attributes.at(attribute));
    }

    std::map<std::uint32_t, std::any> attributes;
    std::any indices;
    bool dynamic = false;

private:
    std::shared_ptr<backend::Mesh> mesh_;
};

class FakeMeshCreate final : public IMeshCreate {
public:
    std::shared_ptr<backend::MeshWrapper> create_mesh() override {
        // Ids follow creation order from 1: the first mesh, made[0], has id 1.
        made.push_back(std::make_shared<FakeMesh>(static_cast<std::int32_t>(made.size() + 1)));
        return made.back();
    }
    std::vector<std::shared_ptr<FakeMesh>> made;
};

}  // namespace velmar::modelIO::test
