#pragma once
// The open workspace's 2D source templates, and their text block inside the workspace's table
// stream.
#include "sub_modules/surface_2d_template/source_template_impl.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::interf_2D {

class Template2DSourceManager {
public:
    explicit Template2DSourceManager(PlayerMaker engine) : engine_(std::move(engine)) {}
    ~Template2DSourceManager();
    Template2DSourceManager(const Template2DSourceManager&) = delete;
    Template2DSourceManager& operator=(const Template2DSourceManager&) = delete;

    // The manager keeps the new template; it has no wrapper yet.
    I2DSourceTemplate* create_template(std::string_view name);
    // In list order.
    std::vector<I2DSourceTemplate*> templates() const;

    // A share in keeping `source` (one of this manager's templates): the template, its player and
    // its chain go when the last share made since the last load is released. Shares outliving the
    // manager or the list they were made for do nothing when released.
    std::shared_ptr<void> hold(I2DSourceTemplate* source);
    bool held(const I2DSourceTemplate* source) const;
    // Destroys every template that no share keeps (a workspace's templates no surface showed).
    void drop_unheld();

    std::string save() const;
    // Replaces every template by those of the block. False when the first line is wrong or the
    // block ends inside a record; the complete records read until then stay.
    bool load(IMSourceCreator& wrap_creator, std::string_view block);

    static constexpr std::string_view version_line = "version=0.1";

private:
    void release(const I2DSourceTemplate* source);
    // A new list: the shares of the old one no longer reach this manager.
    void clear();

    PlayerMaker engine_;
    std::vector<std::unique_ptr<Impl2DSourceTemplate>> templates_;
    std::map<const I2DSourceTemplate*, std::weak_ptr<void>> holds_;
    std::shared_ptr<Template2DSourceManager*> life_ = std::make_shared<Template2DSourceManager*>(this);
};

std::unique_ptr<Template2DSourceManager> make_template_2d_manager(PlayerMaker engine);

std::string save_template_2d_text(const Template2DSourceManager* manager);
bool load_template_2d_text(Template2DSourceManager* manager, IMSourceCreator& wrap_creator, std::string_view block);

}  // namespace velmar::interf_2D
