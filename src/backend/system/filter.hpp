#pragma once
// The filters a transform pipe runs a camera's image through, and the context a pipe gives each
// of them.
#include "backend/graph/render_graph_resource.hpp"
#include "backend/binders/render_records.hpp"
#include "utils/images/image_meta.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace velmar::backend {

class Device;
class MeshWrapper;
class Screen;
struct GraphicsPipeline;
struct Shader;
struct Texture;

// What a filter may use: shared unit meshes, the device and the pipe's shaders and pipelines.
class IFilterCommon {
public:
    virtual ~IFilterCommon() = default;
    // A 1 x 1 plane with 1 x 1 segments.
    virtual std::shared_ptr<MeshWrapper> plane_mesh() = 0;
    // A 1 x 1 x 1 box with 1 x 1 x 1 segments.
    virtual std::shared_ptr<MeshWrapper> cube_mesh() = 0;
    virtual const Device& device() const = 0;
    virtual Device& device() = 0;
    // Throws std::runtime_error "Shader {} Not present" (logged) when the context's shaders hold
    // no such entry; a pipe's filters get no shaders at all.
    virtual std::shared_ptr<Shader> shader(std::string_view name) = 0;
    virtual std::shared_ptr<GraphicsPipeline> pipeline(std::string_view name, const utils::ImgSize& size) = 0;
};

class Filter {
public:
    // The image handed from filter to filter; a pipe starts it with one colour.
    struct PassTarget {
        std::vector<std::shared_ptr<Texture>> colors;
        std::shared_ptr<Texture> depth;
    };

    virtual ~Filter() = default;
    // The filter keeps the context for its whole life.
    virtual void init(std::unique_ptr<IFilterCommon>&& common) = 0;
    // The base passes the target on unchanged.
    virtual PassTarget process(const Camera& camera, const Screen& screen, const PassTarget& target);
    virtual RenderGraphTarget target(const Camera& camera, const Screen& screen, const RenderGraphTarget& target);
    // False for a filter whose `process` ignores the target it is given: as a pipe's first
    // filter it runs whether or not the camera has drawn, and the camera is not drawn for it.
    virtual bool reads_input() const { return true; }
    // On a tick that may keep the last picture, in place of `process`: runs what must run every
    // tick and says whether the picture would differ from the one drawn last; when it would,
    // `process` follows in the same tick. The base cannot tell and says it would.
    virtual bool prepare(const Camera& camera, const Screen& screen);
};

}  // namespace velmar::backend
