/*
 * Turns a JSON catalogue into vertex and pixel byte code with vertex attributes, then into shader
 * entries. read_shader_catalogue parses and checks the whole catalogue before returning, so
 * FileShaderLoader's constructor calls its factory only after the complete read has succeeded.
 * catalogue_containers runs the same read with the thread's quiet flag set and keeps just the byte
 * code.
 */
#include "backend/wrappers/shader_catalogue.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"
#include "utils/files/file_io.hpp"
#include "utils/files/fs_status.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace velmar::backend::shader_loader {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reading ahead (catalogue_containers) leaves the report to the loader that follows.
thread_local bool quiet = false;

// Callers name the exception type: a missing catalogue raises std::runtime_error, the other checks
// here std::invalid_argument. Exceptions from the JSON library don't pass through this function,
// so they are not logged here.
template <class Error>
[[noreturn]] void fail(const std::string& message) {
    if (!quiet) backend_logger()->error("{}", message);
    throw Error(message);
}

// The result is the position in names, not the component count: "vec3" gives 2. Reordering the
// list renumbers the formats stored in VertexAttribute.
std::uint32_t format_of(const std::string& text) {
    static const char* const names[] = {"vec1", "vec2", "vec3", "vec4"};
    for (std::uint32_t i = 0; i < std::size(names); ++i)
        if (text == names[i]) return i;
    fail<std::invalid_argument>("Format Type not specified");
}

// Matched exactly, case included, and again numbered by position, so "TEXCOORD" gives 3.
std::uint32_t semantic_of(const std::string& text) {
    static const char* const names[] = {"POSITION", "COLOR", "NORMAL", "TEXCOORD", "TANGENT"};
    for (std::uint32_t i = 0; i < std::size(names); ++i)
        if (text == names[i]) return i;
    fail<std::invalid_argument>("Semantic Type not specified");
}

std::string read_stage(const json& stage, const fs::path& root) {
    // Both values are discarded; reading them makes a stage without a string under either key
    // throw before its byte code is opened.
    stage.at("Entry_Point").get<std::string>();
    stage.at("Profile").get<std::string>();
    const fs::path file = root / stage.at("Byte_Code").get<std::string>();
    if (!utils::exists_or_throw(file)) fail<std::invalid_argument>(fmt::format("Error in Reading File {}", file.string()));
    return utils::read_file(file.string().c_str());
}

VertexAttribute read_attribute(const json& attribute) {
    const auto format = attribute.at("format_type").get<std::string>();
    const auto semantic = attribute.at("semantic_type").get<std::string>();
    VertexAttribute a;
    a.format = format_of(format);
    a.semantic = semantic_of(semantic);
    a.location = attribute.at("resource_loc").get<std::uint32_t>();
    return a;
}

}  // namespace

std::optional<ShaderEntry> IShaderLoader::find_shader(std::string_view) const { return std::nullopt; }

std::vector<CatalogueEntry> read_shader_catalogue(const fs::path& catalogue) {
    if (!utils::exists_or_throw(catalogue))
        fail<std::runtime_error>(fmt::format("No Shader Loader Path {}", catalogue.string()));
    const json root_object = json::parse(utils::read_file_checked(catalogue.string()));

    // With the catalogue at resources/materials.json and a root_location of "shaders", this gives
    // resources/shaders.
    const fs::path root = catalogue.parent_path() / root_object.at("root_location").get<std::string>();
    if (!utils::exists_or_throw(root))
        fail<std::invalid_argument>(fmt::format("Root Location {} Doesn't Exists", root.string()));

    std::vector<CatalogueEntry> entries;
    for (const json& shader : root_object.at("shaders")) {
        CatalogueEntry entry;
        entry.name = shader.at("name").get<std::string>();
        entry.code.vertex = read_stage(shader.at("VS_Data"), root);
        entry.code.pixel = read_stage(shader.at("PS_Data"), root);
        for (const json& attribute : shader.at("Attributes")) entry.attributes.push_back(read_attribute(attribute));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> catalogue_containers(const fs::path& catalogue) {
    // Clearing the flag in the destructor restores logging even when the read throws. The flag is
    // per thread, so a load running on another thread still logs.
    struct Quiet {
        Quiet() { quiet = true; }
        ~Quiet() { quiet = false; }
    } during_read;
    std::vector<std::string> containers;
    for (auto& entry : read_shader_catalogue(catalogue)) {
        // Entry i lands at positions 2i (vertex) and 2i + 1 (pixel).
        containers.push_back(std::move(entry.code.vertex));
        containers.push_back(std::move(entry.code.pixel));
    }
    return containers;
}

FileShaderLoader::FileShaderLoader(const std::string& path, const ShaderFactory& create) : path_(path) {
    auto entries = read_shader_catalogue(path_);
    shaders_.reserve(entries.size());
    for (auto& entry : entries) {
        // The name is passed here before the next line moves it away. An exception from create
        // leaves the constructor, so no partly filled loader exists.
        auto shader = create(entry.name, entry.code);
        shaders_.push_back(ShaderEntry{std::move(entry.name), std::move(shader), std::move(entry.attributes)});
    }
}

std::vector<ShaderEntry> FileShaderLoader::list_shaders() const { return shaders_; }

std::optional<ShaderEntry> FileShaderLoader::find_shader(std::string_view name) const {
    for (const auto& entry : shaders_)
        if (entry.name == name) return entry;
    return std::nullopt;
}

std::unique_ptr<FileShaderLoader> create_file_shader_loader(const std::string& path, Device& device) {
    ShaderManager& shaders = dynamic_cast<DeviceDX11&>(device).shaders;
    // Capturing the manager by reference is enough: the constructor calls the factory and does not
    // store it.
    return std::make_unique<FileShaderLoader>(
        path, [&shaders](std::string_view name, const ShaderDesc& desc) { return shaders.create_shader(name, desc); });
}

}  // namespace velmar::backend::shader_loader
