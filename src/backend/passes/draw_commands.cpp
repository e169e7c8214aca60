#include "backend/passes/draw_commands.hpp"

namespace velmar::backend {

void CmdData::execute() {
    // Cleared also when a handler throws, so a failed step leaves no commands for the next one.
    struct Clear {
        std::vector<Command>& commands;
        ~Clear() { commands.clear(); }
    } clear{commands};
    for (auto& command : commands) {
        std::visit(
            [this](auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, SRT>)
                    on_transform(std::move(value));
                else if constexpr (std::is_same_v<T, draw_cmds::Material>)
                    on_material(std::move(value));
                else
                    on_mesh(std::move(value));
            },
            command);
    }
}

}  // namespace velmar::backend
