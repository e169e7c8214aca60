/*
 * Separates the pipe that callers hold from the state behind it. The handle adds only an id and
 * passes the other calls to a data record, which remembers the camera and screen by id and owns
 * the ordered filters. The record also keeps the device, mesh factory and shared resources,
 * because each added filter needs a new context built from them.
 */
#pragma once
// The render system's pipes: a thin numbered handle over the data record the system owns.
#include "backend/system/filter_common.hpp"
#include "backend/system/transform_pipe.hpp"

#include <mutex>
#include <utility>

namespace velmar::backend {

class TransformPipeImpl final : public TransformPipe {
public:
    // What the handle forwards to; the same operations as the pipe's, without the id.
    class IDataRef {
    public:
        virtual ~IDataRef() = default;
        virtual void set_camera(const Camera& camera) = 0;
        virtual void set_screen(const Screen& screen) = 0;
        virtual std::uint32_t camera_id() const = 0;
        virtual std::uint32_t screen_id() const = 0;
        virtual void add_filter(std::unique_ptr<Filter>&& filter) = 0;
        virtual void insert_filter(std::unique_ptr<Filter>&& filter, std::uint32_t index) = 0;
        virtual std::unique_ptr<Filter> remove_filter(const Filter* filter) = 0;
        virtual std::vector<const Filter*> filters() const = 0;
        virtual std::vector<Filter*> filters() = 0;
    };

    // The data record must outlive the handle.
    TransformPipeImpl(std::uint32_t id, IDataRef* data) : id_(id), data(data) {}

    void set_camera(const Camera& camera) override { data->set_camera(camera); }
    void set_screen(const Screen& screen) override { data->set_screen(screen); }
    std::uint32_t camera_id() const override { return data->camera_id(); }
    std::uint32_t screen_id() const override { return data->screen_id(); }
    void add_filter(std::unique_ptr<Filter>&& filter) override { data->add_filter(std::move(filter)); }
    void insert_filter(std::unique_ptr<Filter>&& filter, std::uint32_t index) override {
        data->insert_filter(std::move(filter), index);
    }
    std::unique_ptr<Filter> remove_filter(const Filter* filter) override { return data->remove_filter(filter); }
    // as_const picks the const overload; without it the call would return a vector of `Filter*`,
    // which does not convert to one of `const Filter*`.
    std::vector<const Filter*> filters() const override { return std::as_const(*data).filters(); }
    std::vector<Filter*> filters() override { return data->filters(); }
    std::uint32_t id() const override { return id_; }

private:
    std::uint32_t id_;
    IDataRef* data;
};

namespace transform_pipe {

// Holds ids rather than pointers to the camera and screen, so it does not keep them alive, and a
// later change of id on the camera is not seen until set_camera is called again.
class DataRef final : public TransformPipeImpl::IDataRef {
public:
    DataRef(Device& device, MeshFactory factory, std::shared_ptr<PipelineResources> pipelines,
            std::shared_ptr<ShaderResources> shaders = {});

    void set_camera(const Camera& camera) override { camera_id_ = camera.id; }
    void set_screen(const Screen& screen) override;
    std::uint32_t camera_id() const override { return camera_id_; }
    std::uint32_t screen_id() const override { return screen_id_; }
    void add_filter(std::unique_ptr<Filter>&& filter) override;
    void insert_filter(std::unique_ptr<Filter>&& filter, std::uint32_t index) override;
    std::unique_ptr<Filter> remove_filter(const Filter* filter) override;
    std::vector<const Filter*> filters() const override;
    std::vector<Filter*> filters() override;

private:
    std::unique_ptr<IFilterCommon> make_common();

    // Not owned; the device must outlive the record, which uses it whenever a filter is added.
    Device* device;
    MeshFactory factory;
    std::shared_ptr<PipelineResources> pipelines;
    std::shared_ptr<ShaderResources> shaders;
    // 0 means no camera has been set; the screen id below follows the same rule.
    std::uint32_t camera_id_ = 0;
    std::uint32_t screen_id_ = 0;
    // Owns the filters in chain order. A filter's address stays the same when others are inserted
    // or removed, so pointers from filters() survive changes to the rest of the chain.
    std::vector<std::unique_ptr<Filter>> list;
    // Guards `list`; mutable so that the const filters() can lock it. It is not recursive, so a
    // filter's init must not call back into the chain's methods on the same thread.
    mutable std::mutex mutex;
};

}  // namespace transform_pipe
}  // namespace velmar::backend
