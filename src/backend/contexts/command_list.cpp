/*
 * Records draw commands as two parallel sequences, kinds and payloads, and reads them back through
 * a cursor. MaterialCommandLists sorts a frame's commands into one list per material kind, and
 * meshes and instances follow the material set last. merge copies those lists into one, and clear
 * empties them and sets them aside for reuse. Every change to a list must touch both sequences,
 * since entry i of one describes entry i of the other.
 */
#include "backend/contexts/command_list.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/core/repeated_errors.hpp"
#include "backend/wrappers/material.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/wrappers/texture_wraps.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::backend {

// Both mesh kinds carry the same payload type, so a reader calls take_mesh for either.
void CommandList::add_mesh(cmd_list::Mesh mesh) {
    kinds_.push_back(mesh.dynamic ? cmd_list::DynamicMesh : cmd_list::StaticMesh);
    payloads_.emplace_back(std::move(mesh));
}

void CommandList::add_material(const cmd_list::Material& material) {
    kinds_.push_back(cmd_list::MaterialKind);
    payloads_.emplace_back(material);
}

void CommandList::add_instance(const Instance& instance) {
    kinds_.push_back(cmd_list::InstanceKind);
    payloads_.emplace_back(instance);
}

// Copying a payload copies its shared pointers, so both lists refer to the same meshes and
// textures. other must be a different list, because vector insert does not accept iterators into
// itself.
void CommandList::append(const CommandList& other) {
    kinds_.insert(kinds_.end(), other.kinds_.begin(), other.kinds_.end());
    payloads_.insert(payloads_.end(), other.payloads_.begin(), other.payloads_.end());
}

namespace {

template <class T>
bool same_payload(const std::any& a, const std::any& b) {
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so a
    // mismatch counts as different. Meshes, textures and samplers compare by address, not by
    // content.
    const T* x = std::any_cast<T>(&a);
    const T* y = std::any_cast<T>(&b);
    return x && y && *x == *y;
}

}  // namespace

bool CommandList::same_commands(const CommandList& other) const {
    // Equal kinds let the loop pick the type from one list for both. Kinds {3, 0} and {3, 1}
    // differ here, before any payload is read.
    if (kinds_ != other.kinds_ || payloads_.size() != other.payloads_.size()) return false;
    for (std::size_t i = 0; i < payloads_.size(); ++i) {
        const std::any& a = payloads_[i];
        const std::any& b = other.payloads_[i];
        bool same = false;
        switch (kinds_[i]) {
        case cmd_list::StaticMesh:
        case cmd_list::DynamicMesh: same = same_payload<cmd_list::Mesh>(a, b); break;
        case cmd_list::MaterialKind: same = same_payload<cmd_list::Material>(a, b); break;
        case cmd_list::InstanceKind: same = same_payload<Instance>(a, b); break;
        default: break;  // a kind this list cannot read is never the same
        }
        if (!same) return false;
    }
    return true;
}

// The cursor keeps a pointer to this list, which must outlive it and stay unchanged while it is
// read.
CommandCursor CommandList::cursor() const { return CommandCursor(*this); }

void CommandList::reset() {
    kinds_.clear();
    // Destroying the payloads also releases their references to meshes, textures and samplers.
    payloads_.clear();
}

std::int32_t CommandCursor::next_kind() {
    // consumed_ starts true, so the first call does not skip. For kinds {3, 4, 0}: the first call
    // returns 3; left untaken, the second moves to index 1 and returns 4; after take_instance the
    // third returns 0. remaining() still counts a command whose payload was not taken.
    if (!consumed_) {
        ++payload_;
        ++index_;
    }
    consumed_ = false;
    if (index_ >= list_->kinds_.size()) throw std::out_of_range("invalid vector subscript");
    return list_->kinds_[index_];
}

template <class T>
T CommandCursor::take() {
    if (payload_ >= list_->payloads_.size()) throw std::out_of_range("invalid vector subscript");
    // A wrong type throws before the position moves, so the same payload can still be taken with
    // the right type.
    T value = std::any_cast<const T&>(list_->payloads_[payload_]);
    consumed_ = true;
    ++payload_;
    ++index_;
    return value;
}

// The header's inline take functions need these instantiations, as the template body is visible
// only here. A new payload type needs its own line.
template cmd_list::Mesh CommandCursor::take<cmd_list::Mesh>();
template cmd_list::Material CommandCursor::take<cmd_list::Material>();
template Instance CommandCursor::take<Instance>();

cmd_list::Material to_material_command(const Material& material) {
    cmd_list::Material out;
    // Unset colours become a value-initialised Color and unset shininess becomes 1. A texture the
    // material lacks leaves its texture and sampler pointers null.
    out.ambient = material.get_ambient().value_or(Material::Color{});
    out.diffuse = material.get_diffuse().value_or(Material::Color{});
    out.specular = material.get_specular().value_or(Material::Color{});
    out.shininess = material.get_shininess().value_or(1.0f);
    if (auto tex = material.get_ambient_tex()) {
        out.ambient_tex = gpu_texture(*tex);
        out.ambient_sampler = gpu_sampler(*tex);
    }
    if (auto tex = material.get_diffuse_tex()) {
        out.diffuse_tex = gpu_texture(*tex);
        out.diffuse_sampler = gpu_sampler(*tex);
    }
    if (auto tex = material.get_specular_tex()) {
        out.specular_tex = gpu_texture(*tex);
        out.specular_sampler = gpu_sampler(*tex);
    }
    return out;
}

void MaterialCommandLists::set_material(const Material& material) {
    const std::string& kind = material.kind();
    auto found = lists_.find(kind);
    if (found == lists_.end()) {
        std::shared_ptr<CommandList> list;
        auto spare = spare_.find(kind);
        // A use count of 1 means the spare map is the sole owner, so refilling the list cannot
        // disturb another holder. Otherwise a new list is made.
        if (spare != spare_.end() && spare->second.use_count() == 1) {
            list = std::move(spare->second);
            spare_.erase(spare);
        } else {
            list = std::make_shared<CommandList>();
        }
        found = lists_.emplace(kind, std::move(list)).first;
    }
    found->second->add_material(to_material_command(material));
    current_ = kind;
}

CommandList* MaterialCommandLists::current_list() {
    if (lists_.empty()) return nullptr;
    // current_ outlives clear, so it is looked up again here rather than kept as a pointer.
    auto found = lists_.find(current_);
    return found == lists_.end() ? nullptr : found->second.get();
}

void MaterialCommandLists::add_mesh(const MeshWrapper& mesh) {
    if (auto* list = current_list()) list->add_mesh({mesh.mesh(), mesh.is_dynamic()});
}

void MaterialCommandLists::add_instance(const Instance& instance) {
    if (auto* list = current_list()) list->add_instance(instance);
}

void MaterialCommandLists::set_skeleton(std::int32_t mesh_id) {
    // Asked for every skinned mesh in every frame: logged once per mesh, then counted.
    device_errors().error(fmt::format("skeleton of mesh {}", mesh_id), "Set Skeleton not set in mat commandlist");
}

std::shared_ptr<CommandList> MaterialCommandLists::merge() const {
    auto merged = std::make_shared<CommandList>();
    // Commands come out grouped by kind, not in call order: kind A with mesh 1, B with mesh 2,
    // then A with mesh 3 merges as A, 1, A, 3, B, 2. The copies stay intact when clear resets the
    // source lists.
    for (const auto& [kind, list] : lists_) merged->append(*list);
    return merged;
}

void MaterialCommandLists::clear() {
    for (auto& [kind, list] : lists_) {
        list->reset();
        // Replaces any spare already kept for this kind. The move leaves null pointers in lists_,
        // so the map must be cleared afterwards.
        spare_.insert_or_assign(kind, std::move(list));
    }
    lists_.clear();
}

}  // namespace velmar::backend
