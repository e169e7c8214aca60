/*
 * Stands in for a device mesh by keeping vertex attributes and indices in std::any values. A write
 * turns the data into an owned vector of fixed-size arrays, and a read copies that vector into the
 * caller's vector. Both pick the element type from the scalar kind and the two sizes, so a read
 * has to ask for the type that was written.
 */
#pragma once
// A mesh handle that keeps its streams in memory, for the GPU-free record tests.
#include "backend/core/stream_values.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"

#include <map>

namespace velmar::test {

class FakeMesh final : public backend::MeshWrapper {
public:
    explicit FakeMesh(backend::Mesh::DrawMode mode, std::int32_t id = 1)
        : mesh_(std::make_shared<backend::Mesh>()) {
        // Id and draw mode live in the shared mesh object, so changes made through mesh() show up
        // in id() and draw_mode().
        mesh_->id = id;
        mesh_->draw_mode = mode;
    }
    std::int32_t id() const override { return mesh_->id; }
    std::shared_ptr<backend::Mesh> mesh() const override { return mesh_; }
    void set_dynamic() override { dynamic_ = true; }
    void clear_dynamic() override { dynamic_ = false; }
    bool is_dynamic() const override { return dynamic_; }
    backend::Mesh::DrawMode draw_mode() const override { return mesh_->draw_mode; }
    void set_attribute(const std::any& data, const backend::ScalarKind* kind, std::size_t scalar_size,
                       std::size_t element_size, std::uint32_t attribute) override {
        // A second write to the same attribute replaces the first. kind must not be null, since it
        // is dereferenced.
        streams_[attribute] = owned(data, *kind, scalar_size, element_size);
    }
    void set_indices(const std::any& data, std::size_t scalar_size, std::size_t element_size) override {
        // Indices come without a kind argument, so writing and reading both fix it to scalar_uint.
        indices_ = owned(data, backend::scalar_uint, scalar_size, element_size);
    }
    void get_attribute(const std::any& destination, const backend::ScalarKind* kind, std::size_t scalar_size,
                       std::size_t element_size, std::uint32_t attribute) override {
        const auto found = streams_.find(attribute);
        // An attribute that was not written leaves the destination as it was.
        if (found != streams_.end()) copy_out(found->second, destination, *kind, scalar_size, element_size);
    }
    void get_indices(const std::any& destination, std::size_t scalar_size, std::size_t element_size) override {
        if (indices_.has_value()) copy_out(indices_, destination, backend::scalar_uint, scalar_size, element_size);
    }

private:
    // A vector of the values, whichever form the write carried them in.
    static std::any owned(const std::any& data, backend::ScalarKind kind, std::size_t scalar_size,
                          std::size_t element_size) {
        // Stays a copy of the incoming value unless the lambda below runs and replaces it.
        std::any out = data;
        backend::dispatch_stream_type(kind, backend::component_count(scalar_size, element_size),
                                      [&]<class T, std::size_t N>() {
                                          const auto values = backend::stream_values<T, N>(data);
                                          out = std::vector<std::array<T, N>>(values.begin(), values.end());
                                      });
        return out;
    }
    static void copy_out(const std::any& source, const std::any& destination, backend::ScalarKind kind,
                         std::size_t scalar_size, std::size_t element_size) {
        // The destination must hold a pointer to a vector of std::array<T, N>, and the source a
        // vector with the same T and N; otherwise any_cast throws std::bad_any_cast. The
        // assignment replaces the old contents and size.
        backend::dispatch_stream_type(kind, backend::component_count(scalar_size, element_size),
                                      [&]<class T, std::size_t N>() {
                                          *std::any_cast<std::vector<std::array<T, N>>*>(destination) =
                                              std::any_cast<const std::vector<std::array<T, N>>&>(source);
                                      });
    }

    std::shared_ptr<backend::Mesh> mesh_;
    bool dynamic_ = false;
    std::map<std::uint32_t, std::any> streams_;
    // Empty until the first set_indices; get_indices then copies nothing.
    std::any indices_;
};

}  // namespace velmar::test
