#pragma once
// A screen shows a pipe's filtered image: a desktop window with its own swap chain (mode 1) or a
// texture scene objects can show (any other mode).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velmar::backend {

class ISurfaceContext;
class ITexture2DWrap;

class Screen {
public:
    enum Mode : std::int32_t { TextureOutput = 0, WindowOutput = 1 };

    using OutputCallback = std::function<void()>;
    using SurfaceCallback = std::function<void(ISurfaceContext*)>;

    virtual ~Screen() = default;
    virtual std::uint32_t id() const = 0;
    // Stored for other parts of the application; never set or read by the renderer.
    virtual void* handle() const { return handle_value; }
    virtual void* add_attachment(void* attachment) = 0;
    virtual const std::vector<void*>& attachments() const = 0;
    virtual std::vector<void*>& attachments() = 0;
    virtual bool flag() const = 0;
    virtual void set_flag(bool flag) = 0;
    // A texture becomes the output (it must have the screen's size); an empty one leaves the
    // previous output in place. A callback is only stored.
    virtual void set_output(const std::shared_ptr<ITexture2DWrap>& texture, const OutputCallback& callback) = 0;
    virtual std::shared_ptr<ITexture2DWrap> output() const = 0;
    // Called at once when the window surface exists, otherwise once when it is made.
    virtual void on_surface(const SurfaceCallback& callback) = 0;
    virtual ISurfaceContext* surface() const = 0;

    float width = 0.0f;
    float height = 0.0f;
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    std::int32_t mode = TextureOutput;

protected:
    void* handle_value = nullptr;
};

}  // namespace velmar::backend
