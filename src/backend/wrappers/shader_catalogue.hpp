#pragma once
// The material shaders of the renderer, read from a JSON catalogue on disk and created at once.
#include "backend/resources/graphics_pipeline_desc.hpp"
#include "backend/resources/shader_manager.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::backend {
class Device;
}

namespace velmar::backend::shader_loader {

struct ShaderEntry {
    std::string name;
    std::shared_ptr<Shader> shader;
    std::vector<VertexAttribute> attributes;  // in catalogue order
};

class IShaderLoader {
public:
    virtual ~IShaderLoader() = default;
    // Every entry, copied, in catalogue order.
    virtual std::vector<ShaderEntry> list_shaders() const = 0;
    // The first entry of that exact name.
    virtual std::optional<ShaderEntry> find_shader(std::string_view name) const;
};

// A parsed catalogue entry before its shader exists.
struct CatalogueEntry {
    std::string name;
    ShaderDesc code;  // vertex and pixel byte code
    std::vector<VertexAttribute> attributes;
};

// Reads and checks the whole catalogue; every defect throws (the loader's own messages are logged
// on the "backend" logger first). Byte-code files resolve against "root_location", which resolves
// against the catalogue's folder.
std::vector<CatalogueEntry> read_shader_catalogue(const std::filesystem::path& catalogue);

// The containers of the catalogue's programs, read without reporting a failure: reading ahead of
// the loader leaves the report to the loader.
std::vector<std::string> catalogue_containers(const std::filesystem::path& catalogue);

using ShaderFactory = std::function<std::shared_ptr<Shader>(std::string_view name, const ShaderDesc& desc)>;

class FileShaderLoader final : public IShaderLoader {
public:
    // Loads the catalogue, then creates each shader through `create` in catalogue order.
    FileShaderLoader(const std::string& path, const ShaderFactory& create);

    std::vector<ShaderEntry> list_shaders() const override;
    std::optional<ShaderEntry> find_shader(std::string_view name) const override;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::vector<ShaderEntry> shaders_;
};

// The render system's catalogue is "resources/materials.json". The shaders are created on the
// device's shader manager; the device must be a DeviceDX11 (std::bad_cast otherwise).
std::unique_ptr<FileShaderLoader> create_file_shader_loader(const std::string& path, Device& device);

}  // namespace velmar::backend::shader_loader
