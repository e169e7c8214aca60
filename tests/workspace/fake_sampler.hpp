/*
 * The description can be replaced through update() and is returned as a copy, while the id stays
 * as it was given to the constructor.
 */
#pragma once
// A sampler handle that only keeps its description.
#include "backend/core/texture_handles.hpp"

namespace velmar::test {

class FakeSampler final : public backend::ISamplerWrap {
public:
    FakeSampler(const backend::SamplerDesc& desc, std::uint32_t id) : desc_(desc), id_(id) {}
    std::uint32_t id() const override { return id_; }
    void update(const backend::SamplerDesc& desc) override { desc_ = desc; }
    backend::SamplerDesc desc() const override { return desc_; }

private:
    backend::SamplerDesc desc_;
    std::uint32_t id_;
};

}  // namespace velmar::test
