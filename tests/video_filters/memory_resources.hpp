/*
 * Stands in for the preset folder with a list of name and content pairs, so tests can prepare,
 * read and damage files without a disk. Saving, loading and removing all look a name up by exact
 * match, and failures come back as results with a message, not as exceptions.
 */
#pragma once
// A preset folder in memory for tests of the filter presets and their dialogs.
#include "video_filters/resource_save.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar::test {

// A preset folder in memory; listing keeps the order in which files were first written.
class MemoryResources final : public v_filter::IResourceSave {
public:
    v_filter::ResourceResult save(std::string_view name, std::string_view data) override {
        auto found = find(name);
        // Overwriting keeps the file's place, so positions stored as a default preset stay valid.
        if (found != files.end()) found->second = data;
        else files.emplace_back(name, data);
        return {true, ""};
    }
    std::vector<std::string> list() override {
        // Lets a test count how often the folder was read.
        ++listings;
        std::vector<std::string> names;
        for (auto& file : files) names.push_back(file.first);
        return names;
    }
    v_filter::LoadResult load(std::string_view name) override {
        auto found = find(name);
        if (found == files.end()) return {false, "", "Error in getting Load"};
        return {true, found->second, ""};
    }
    v_filter::ResourceResult remove(std::string_view name) override {
        auto found = find(name);
        if (found == files.end()) return {false, "Error in Removing File " + std::string(name)};
        files.erase(found);
        return {true, ""};
    }
    // A file that does not exist gives an empty text, just like an empty file; use load() to tell
    // them apart.
    std::string text(std::string_view name) { return load(name).value; }
    int listings = 0;

    // Public so that tests can set contents and order directly. Names set this way are not checked
    // for duplicates, and lookups find the first.
    std::vector<std::pair<std::string, std::string>> files;

private:
    using Files = std::vector<std::pair<std::string, std::string>>;
    Files::iterator find(std::string_view name) {
        return std::find_if(files.begin(), files.end(), [&](auto& file) { return file.first == name; });
    }
};

}  // namespace velmar::test
