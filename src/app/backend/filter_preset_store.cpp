/*
 * Saves, lists, loads and removes filter presets as single files in a folder of the open
 * workspace. Each call asks for the workspace once and uses that answer to its end, so a switch in
 * between cannot split one operation over two folders. Failures, including a closed workspace,
 * come back as results or empty lists, with file system exceptions caught here.
 */
#include "app/backend/filter_preset_store.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/files/atomic_file.hpp"
#include "utils/files/file_io.hpp"
#include "utils/files/path_names.hpp"

#include <fmt/format.h>

#include <system_error>

namespace velmar::vosk {

namespace fs = std::filesystem;

namespace {

constexpr const char* preset_folder = "filter_presets";

v_filter::ResourceResult failed(std::string message) { return {false, std::move(message)}; }

}  // namespace

FltSaveResource::FltSaveResource(WorkspaceQuery current_workspace)
    : current_workspace_(std::move(current_workspace)) {}

v_filter::ResourceResult FltSaveResource::save(std::string_view name, std::string_view data) {
    const auto workspace = current_workspace_();
    // The name is checked before it is joined to the folder, so a refused name never becomes a
    // path. A closed workspace gives the same message.
    if (!workspace || !utils::is_plain_file_name(name)) return failed(fmt::format("Error in Writing for Path {}", name));
    try {
        const fs::path folder = *workspace / preset_folder;
        // The first save in a workspace creates the folder; list, load and remove never do.
        if (!fs::exists(folder)) fs::create_directories(folder);
        // Beside the file and renamed in: a save cut short leaves the old preset whole.
        utils::AtomicFileWriter file(folder / fs::path(std::string(name)));
        file.write(data);
        // The preset takes its final name only here; an exception from write skips this and ends
        // in the failure result below.
        file.commit();
        utils::app_logger()->info("Writing on Path {}", name);
        return {true, {}};
    } catch (const std::exception& e) {
        return failed(fmt::format("Error in Writing for Path {} {}", name, e.what()));
    }
}

std::vector<std::string> FltSaveResource::list() {
    const auto workspace = current_workspace_();
    if (!workspace) return {};
    try {
        const fs::path folder = *workspace / preset_folder;
        if (!fs::exists(folder)) {
            // A workspace without presets has no such folder yet: nothing is wrong.
            utils::app_logger()->debug("Dir Path not available for List Paths");
            return {};
        }
        std::vector<std::string> names;
        // Every entry is listed, subfolders included, in whatever order the file system gives; a
        // caller that needs sorted names must sort them.
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    } catch (const std::exception& e) {
        utils::app_logger()->error("Error in List Paths {}", e.what());
        return {};
    }
}

v_filter::LoadResult FltSaveResource::load(std::string_view name) {
    const auto workspace = current_workspace_();
    // One result serves a closed workspace, a refused name, a missing file and a failed read; only
    // the failed read is logged.
    v_filter::LoadResult none{false, {}, "Error in getting Load"};
    if (!workspace || !utils::is_plain_file_name(name)) return none;
    try {
        const fs::path file = *workspace / preset_folder / fs::path(std::string(name));
        if (!fs::exists(file)) return none;
        return {true, utils::read_file(file.c_str()), {}};
    } catch (const std::exception& e) {
        utils::app_logger()->error("Error in Load {} {}", name, e.what());
        return none;
    }
}

v_filter::ResourceResult FltSaveResource::remove(std::string_view name) {
    const auto workspace = current_workspace_();
    // Captures by reference, which is fine because it is called only inside this function.
    auto not_removed = [&] { return failed(fmt::format("Error in Removing File {}", name)); };
    if (!workspace || !utils::is_plain_file_name(name)) return not_removed();
    try {
        const fs::path file = *workspace / preset_folder / fs::path(std::string(name));
        // Removing a preset that does not exist counts as a failure, so a second remove of the
        // same name reports an error.
        if (fs::exists(file) && fs::remove(file)) return {true, {}};
    } catch (const std::exception& e) {
        utils::app_logger()->error("Error in Removing File {} {}", name, e.what());
    }
    // Reached both when the file was missing and after a logged exception.
    return not_removed();
}

}  // namespace velmar::vosk
