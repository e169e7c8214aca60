#pragma once
// The frame's description of what to draw: typed commands (material, mesh, instance), kept apart
// from their payloads so a reader dispatches on the kind and skips what it does not need.
#include "backend/core/mesh.hpp"

#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmar::backend {

struct Texture;
struct Sampler;
class Material;
class MeshWrapper;

// One transform: position, scale and rotation as a quaternion x, y, z, w.
struct Instance {
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};

    bool operator==(const Instance&) const = default;
};

namespace cmd_list {

enum Kind : std::int32_t { StaticMesh = 0, DynamicMesh = 1, MaterialKind = 3, InstanceKind = 4 };

struct Mesh {
    std::shared_ptr<backend::Mesh> mesh;
    bool dynamic = false;

    bool operator==(const Mesh&) const = default;
};

struct Material {
    std::array<float, 4> ambient{};
    std::array<float, 4> diffuse{};
    std::array<float, 4> specular{};
    float shininess = 1.0f;
    std::shared_ptr<Texture> ambient_tex;
    std::shared_ptr<Texture> diffuse_tex;
    std::shared_ptr<Texture> specular_tex;
    std::shared_ptr<Texture> unused_tex;
    std::shared_ptr<Sampler> ambient_sampler;
    std::shared_ptr<Sampler> diffuse_sampler;
    std::shared_ptr<Sampler> specular_sampler;
    std::shared_ptr<Sampler> unused_sampler;

    bool operator==(const Material&) const = default;
};

}  // namespace cmd_list

class CommandCursor;

// Shared by the recordings of every camera once merged; never changed after that.
class CommandList {
public:
    void add_mesh(cmd_list::Mesh mesh);
    void add_material(const cmd_list::Material& material);
    void add_instance(const Instance& instance);
    // All of the other list's commands after this list's, in their order.
    void append(const CommandList& other);
    CommandCursor cursor() const;

    std::size_t size() const { return kinds_.size(); }
    const std::vector<std::int32_t>& kinds() const { return kinds_; }
    // Empties the list and keeps its storage.
    void reset();
    // The same commands with equal payloads: a frame of this list draws what one of `other` drew.
    bool same_commands(const CommandList& other) const;

private:
    friend class CommandCursor;
    std::vector<std::int32_t> kinds_;
    std::vector<std::any> payloads_;
};

// A reader's position in a list. next_kind steps over a payload left untaken.
class CommandCursor {
public:
    explicit CommandCursor(const CommandList& list) : list_(&list) {}

    std::uint32_t remaining() const { return static_cast<std::uint32_t>(list_->kinds_.size()) - index_; }
    // Throws std::out_of_range past the last command.
    std::int32_t next_kind();
    // A payload of another type throws std::bad_any_cast.
    cmd_list::Mesh take_mesh() { return take<cmd_list::Mesh>(); }
    cmd_list::Material take_material() { return take<cmd_list::Material>(); }
    Instance take_instance() { return take<Instance>(); }

private:
    template <class T>
    T take();

    const CommandList* list_;
    std::uint32_t index_ = 0;
    std::size_t payload_ = 0;
    bool consumed_ = true;
};

// One list per material kind for the frame being described.
class MaterialCommandLists {
public:
    void set_material(const Material& material);
    // Dropped until a material was set in this frame.
    void add_mesh(const MeshWrapper& mesh);
    void add_instance(const Instance& instance);
    // Skinned drawing has no command here: logs (as a repeated error of that mesh) and adds nothing.
    void set_skeleton(std::int32_t mesh_id);
    // A fresh list: every kind's list in key order.
    std::shared_ptr<CommandList> merge() const;
    // Removes every list; the current kind is kept. The lists' storage is kept for the next frame.
    void clear();

    const std::map<std::string, std::shared_ptr<CommandList>>& lists() const { return lists_; }
    const std::string& current() const { return current_; }

private:
    CommandList* current_list();

    std::map<std::string, std::shared_ptr<CommandList>> lists_;
    std::string current_;
    // Lists of earlier frames that nothing else holds, reused when a kind comes back.
    std::map<std::string, std::shared_ptr<CommandList>> spare_;
};

// Builds the material command from the material's named parameters.
cmd_list::Material to_material_command(const Material& material);

}  // namespace velmar::backend
