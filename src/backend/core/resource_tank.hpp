#pragma once
// Keeps staging resources and generated images alive for the deferred work that uses them.
#include "platform/gpu/d3d11.hpp"
#include "utils/images/image.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmar::backend {

class ResourceTank {
public:
    class IResource {
    public:
        virtual ~IResource() = default;
    };

    template <class T>
    class TResource : public IResource {
    public:
        explicit TResource(T v) : value(std::move(v)) {}
        T value;
    };

    // Each returns the new entry's index.
    template <class T>
    std::uint32_t add(T value) {
        resources_.push_back(std::make_unique<TResource<T>>(std::move(value)));
        return static_cast<std::uint32_t>(resources_.size() - 1);
    }
    std::uint32_t add_texture(gpu::ComPtr<gpu::ID3D11Texture2D>&& texture) { return add(std::move(texture)); }
    std::uint32_t keep(gpu::ComPtr<gpu::ID3D11Buffer>&& buffer) { return add(std::move(buffer)); }
    std::uint32_t add_image(std::unique_ptr<utils::Image> image) { return add(std::move(image)); }

    // std::out_of_range "invalid vector subscript" past the end; std::invalid_argument
    // "Type Cast Not Found" for an entry of another type.
    template <class T>
    T& at(std::uint32_t index) {
        if (index >= resources_.size()) throw std::out_of_range("invalid vector subscript");
        auto* held = dynamic_cast<TResource<T>*>(resources_[index].get());
        if (held == nullptr) throw std::invalid_argument("Type Cast Not Found");
        return held->value;
    }
    gpu::ComPtr<gpu::ID3D11Texture2D>& texture_at(std::uint32_t index) {
        return at<gpu::ComPtr<gpu::ID3D11Texture2D>>(index);
    }

    std::size_t size() const { return resources_.size(); }

private:
    std::vector<std::unique_ptr<IResource>> resources_;
};

}  // namespace velmar::backend
