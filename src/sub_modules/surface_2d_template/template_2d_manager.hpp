#pragma once
// The open workspace's 2D source templates, and their text block inside the workspace's table
// stream.
#include "sub_modules/surface_2d_template/source_template_impl.hpp"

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

    std::string save() const;
    // Replaces every template by those of the block. False when the first line is wrong or the
    // block ends inside a record; the complete records read until then stay.
    bool load(IMSourceCreator& wrap_creator, std::string_view block);

    static constexpr std::string_view version_line = "version=0.1";

private:
    PlayerMaker engine_;
    std::vector<std::unique_ptr<Impl2DSourceTemplate>> templates_;
};

std::unique_ptr<Template2DSourceManager> make_template_2d_manager(PlayerMaker engine);

std::string save_template_2d_text(const Template2DSourceManager* manager);
bool load_template_2d_text(Template2DSourceManager* manager, IMSourceCreator& wrap_creator, std::string_view block);

}  // namespace velmar::interf_2D
