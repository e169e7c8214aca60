#pragma once
// The base of the filters that take a pipe's frames somewhere else (a recording): each frame's
// first colour goes to the sink's write step, and the target passes on unchanged.
#include "backend/system/filter.hpp"

#include <memory>

namespace velmar::backend {

class IVideoSinkFilter : public Filter {
public:
    void init(std::unique_ptr<IFilterCommon>&& common) override { context = std::move(common); }
    PassTarget process(const Camera& camera, const Screen& screen, const PassTarget& target) override;
    // Called once per frame that has a colour.
    virtual void write_texture(const std::shared_ptr<Texture>& texture) = 0;

protected:
    IFilterCommon* filter_context() const { return context.get(); }

private:
    std::unique_ptr<IFilterCommon> context;
};

}  // namespace velmar::backend
