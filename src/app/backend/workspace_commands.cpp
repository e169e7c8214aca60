// Opening and saving a workspace: a root folder with its pointer file, "workspace" and "tool_ui".
#include "app/backend/app_backend.hpp"
#include "app/backend/pointer_file.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/file_io.hpp"
#include "utils/files/read_failure.hpp"

#include <fmt/format.h>

#include <ios>
#include <stdexcept>
#include <system_error>

namespace velmar::vosk {

namespace fs = std::filesystem;

// Accepts three forms of path: a folder holding master.json, which is loaded directly without a
// pointer file, a folder holding a .wbkt file, and the .wbkt file itself. A status error other
// than a missing path is thrown to the caller, because it arises before the try block; a
// std::exception from inside the block ends in the log and a message box instead.
void AppBackend::load_workspace_(std::string_view path_text) {
    const fs::path path(path_text);
    std::error_code error;
    const auto status = fs::status(path, error);
    // A missing path is let through: its status is not a directory, so the else branch judges it
    // by extension, and a missing "show.wbkt" then fails the regular-file check in
    // load_pointer_file.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw fs::filesystem_error("status", path, error);

    const auto log = utils::app_logger();
    try {
        if (fs::is_directory(status)) {
            log->info("Loading WorkSpace from Directory {} Compatibility", path.string());
            if (fs::exists(path / "master.json")) {
                auto& service = ui_service();
                auto result = workspace_holder.load(
                    path_text, [&service](std::string_view text) {
                        service.show_notification({"Error", std::string(text), "OK", std::nullopt}, [](bool) {});
                    });
                if (!result.ok) notify({"Load Failed", result.message, "OK", std::nullopt});
                return;
            }
            // Directory iteration has no set order, so of several pointer files whichever comes
            // first is taken. That one settles the load, even when its scene is refused.
            for (const auto& entry : fs::directory_iterator(path)) {
                if (entry.path().extension() != ".wbkt") continue;
                log->info("Loading Workspace {}", entry.path().string());
                if (load_pointer_file(entry.path())) current_workspace = entry.path().parent_path();
                return;
            }
        } else {
            if (path.extension() != ".wbkt") {
                log->error("Unreachable Code while Loading workspace");
                throw std::runtime_error(fmt::format("{} is not a workspace (.wbkt)", path.string()));
            }
            log->info("Loading Workspace {}", path.string());
            if (!load_pointer_file(path)) return;
            // Set only after load_pointer_file returned true, so a refused scene leaves the
            // previous folder as the one whose presets a later save carries along.
            current_workspace = path.parent_path();
        }
        if (current_workspace) {
            if (const auto warning = video_filter_presets.apply_default_preset())
                notify({"Warning", *warning, "OK", std::nullopt});
        }
    } catch (const std::exception& e) {
        log->error("Workspace Load Failed {}", e.what());
        notify({"Load Failed", e.what(), "OK", std::nullopt});
    }
}

// False means only that the workspace holder refused the scene, which the user has then been told;
// other failures leave as exceptions for load_workspace_ to report. A pointer without a
// "workspace" member still loads its UI state and counts as a success.
bool AppBackend::load_pointer_file(const fs::path& file) {
    const auto pointer = utils::reading_file(file.filename().string(), [&] {
        // The folder scan matches entries by extension alone, so the one found may itself be a
        // folder named like "old.wbkt".
        if (!fs::is_regular_file(file)) throw std::ios_base::failure("No Pointer File");
        return read_pointer_file(file);
    });
    // A pointer file that holds no object names nothing to load; true still lets the caller make
    // its folder the current one.
    if (!pointer.is_object) return true;
    const auto base = file.parent_path();
    // Both members are checked before anything is read, so a bad one loads nothing.
    std::optional<fs::path> ws, ui;
    if (pointer.workspace) ws = member_inside(base, *pointer.workspace);
    if (pointer.tool_ui) ui = member_inside(base, *pointer.tool_ui);

    // Made before the scene changes, so a folder that cannot be made fails the load with the
    // open workspace whole.
    if (ui && !fs::exists(*ui)) fs::create_directory(*ui);

    const auto log = utils::app_logger();
    if (ws) {
        log->debug("Workspace Path {} Before Load", ws->string());
        auto& service = ui_service();
        auto result = workspace_holder.load(ws->string(), [&service](std::string_view text) {
            service.show_notification({"Error", std::string(text), "OK", std::nullopt}, [](bool) {});
        });
        log->debug("Workspace Path {} Loaded", ws->string());
        if (!result.ok) {
            // The open scene stayed: its window state, name and presets stay with it.
            notify({"Load Failed", result.message, "OK", std::nullopt});
            return false;
        }
    }
    if (ui) ui_service().load_ui_state(ui->string());
    return true;
}

// A workspace saved under a new root takes the open one's presets and default preset along;
// without them every filter chain of the show would be lost on the next open.
void AppBackend::carry_filter_presets(const fs::path& root) {
    // With no workspace open there are no presets to take along.
    if (!current_workspace) return;
    const auto from = *current_workspace / "filter_presets";
    const auto to = root / "filter_presets";
    std::error_code error;
    // Saving into the open workspace's own folder must stop here, since std::filesystem::copy
    // reports an error when source and target are the same. If the comparison itself fails it
    // yields false, and the copy goes ahead.
    if (!fs::is_directory(from, error) || fs::equivalent(fs::absolute(*current_workspace), fs::absolute(root), error))
        return;
    fs::create_directories(to);
    // Presets of the same name in the target are replaced, while others already there stay.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    utils::app_logger()->info("Copied Filter Presets to {}", to.string());
}

void AppBackend::save_worskpace(std::string_view root_text) {
    fs::path root(root_text);
    // "/shows/a.final/" names the same root as "/shows/a.final".
    if (!root.has_filename() && root.has_parent_path()) root = root.parent_path();
    const auto log = utils::app_logger();
    log->info("Saving to Workspace {}", root.string());
    try {
        const auto ws = root / "workspace";
        const auto ui = root / "tool_ui";
        if (!fs::exists(root)) {
            // Makes only the last level: if the parent of the root is missing too, this throws and
            // the save ends in the "Save Failed" box with nothing written.
            fs::create_directory(root);
            log->info("Creating Directory {}", root.string());
        }
        // The stem drops the last extension of the folder's name, so "/shows/a.final" gets
        // "/shows/a.final/a.wbkt" and "/shows/b" gets "/shows/b/b.wbkt". A root still ending in a
        // separator would have an empty stem, hence the trimming above.
        const auto file = root / (root.stem().string() + ".wbkt");
        utils::write_file(file, standard_pointer_text());

        auto result = workspace_holder.save(ws.string());
        if (!result.ok) notify({"Save Failed", result.message, "OK", std::nullopt});
        fs::create_directories(ui);
        ui_service().save_ui_state(ui.string());
        carry_filter_presets(root);
        // Changed last, because carry_filter_presets still needs the old folder as its source, and
        // an exception in an earlier step must leave the current workspace as it was.
        current_workspace = file.parent_path();
    } catch (const std::exception& e) {
        log->error("Workspace Save Failed {}", e.what());
        notify({"Save Failed", e.what(), "OK", std::nullopt});
    }
}

}  // namespace velmar::vosk
