/*
 * Splits a screen in two: the handle that callers hold carries the id, the name and the size,
 * placement and mode inherited from the base, while attachments, flag, output, callbacks and
 * surface live in the reference record behind it. Calls on the handle go straight through to the
 * record. The renderer works on the same record from the other side, reporting a new window
 * surface and storing textures it allocates, so both sides see one state.
 */
#pragma once
// The render system's screens: a numbered record over the reference record the system owns.
#include "backend/system/screen.hpp"
#include "utils/images/image.hpp"

#include <optional>
#include <string>
#include <utility>

namespace velmar::backend {

class ScreenImpl final : public Screen {
public:
    // What the screen forwards to.
    class IImplRef {
    public:
        virtual ~IImplRef() = default;
        virtual void* add_attachment(void* attachment) = 0;
        virtual const std::vector<void*>& attachments() const = 0;
        virtual std::vector<void*>& attachments() = 0;
        virtual bool flag() const = 0;
        virtual void set_flag(bool flag) = 0;
        virtual void set_output(const std::shared_ptr<ITexture2DWrap>& texture, const OutputCallback& callback) = 0;
        virtual std::shared_ptr<ITexture2DWrap> output() const = 0;
        virtual void on_surface(const SurfaceCallback& callback) = 0;
        virtual ISurfaceContext* surface() const = 0;
    };

    // The reference record must outlive the screen.
    ScreenImpl(std::uint32_t id, std::string name, IImplRef* ref) : id_(id), name_(std::move(name)), ref(ref) {}

    std::uint32_t id() const override { return id_; }
    const std::string& name() const { return name_; }
    void* add_attachment(void* attachment) override { return ref->add_attachment(attachment); }
    // `ref` points to a non-const record even inside a const method, so as_const is needed to
    // reach the const overload.
    const std::vector<void*>& attachments() const override { return std::as_const(*ref).attachments(); }
    std::vector<void*>& attachments() override { return ref->attachments(); }
    bool flag() const override { return ref->flag(); }
    void set_flag(bool flag) override { ref->set_flag(flag); }
    void set_output(const std::shared_ptr<ITexture2DWrap>& texture, const OutputCallback& callback) override {
        ref->set_output(texture, callback);
    }
    std::shared_ptr<ITexture2DWrap> output() const override { return ref->output(); }
    void on_surface(const SurfaceCallback& callback) override { ref->on_surface(callback); }
    ISurfaceContext* surface() const override { return ref->surface(); }

private:
    std::uint32_t id_;
    std::string name_;
    IImplRef* ref;
};

namespace screen {

// Nothing here takes a lock; the renderer's own mutex does not cover calls made through the
// screen.
struct ImplRef final : ScreenImpl::IImplRef {
    ImplRef() = default;
    explicit ImplRef(std::optional<std::string> name, std::optional<utils::Image> icon = std::nullopt)
        : name(std::move(name)), icon(std::move(icon)) {}

    void* add_attachment(void* attachment) override;
    const std::vector<void*>& attachments() const override { return attachments_; }
    std::vector<void*>& attachments() override { return attachments_; }
    bool flag() const override { return flag_; }
    void set_flag(bool flag) override { flag_ = flag; }
    void set_output(const std::shared_ptr<ITexture2DWrap>& texture, const Screen::OutputCallback& callback) override;
    std::shared_ptr<ITexture2DWrap> output() const override { return output_; }
    void on_surface(const Screen::SurfaceCallback& callback) override;
    ISurfaceContext* surface() const override { return surface_; }

    // The renderer's side: a surface made for the window; calls a pending callback once.
    void surface_created(ISurfaceContext* surface);
    // The renderer's own allocation; `output_given` is left as it was.
    void allocate_output(std::shared_ptr<ITexture2DWrap> texture) { output_ = std::move(texture); }

    std::optional<std::string> name;
    std::optional<utils::Image> icon;
    // Plain pointers that are stored and handed back; the record neither frees nor reads what they
    // point to.
    std::vector<void*> attachments_;
    std::shared_ptr<ITexture2DWrap> output_;
    // True while `output_` came from set_output. The renderer then leaves the texture alone on a
    // size mismatch instead of replacing it.
    bool output_given = false;
    bool flag_ = false;
    Screen::OutputCallback output_callback;
    Screen::SurfaceCallback surface_callback;
    // Set when a callback is registered before the surface exists, and cleared when
    // surface_created delivers it, so a later surface does not call it again.
    bool callback_pending = false;
    // Not owned: the screen renderer holds the surface and nulls this pointer before destroying
    // it.
    ISurfaceContext* surface_ = nullptr;
};

}  // namespace screen
}  // namespace velmar::backend
