#pragma once
// A workspace extension: saved into and loaded from its own folder "ext/<name>".
#include <filesystem>
#include <string>

namespace velmar::workspace {

class WorkspaceExt {
public:
    explicit WorkspaceExt(std::string name) : name(std::move(name)) {}
    virtual ~WorkspaceExt() = default;
    virtual void save(const std::filesystem::path& folder) = 0;
    virtual void load(const std::filesystem::path& folder) = 0;

    const std::string name;
};

}  // namespace velmar::workspace
