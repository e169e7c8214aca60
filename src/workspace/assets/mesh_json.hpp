#pragma once
// The JSON form of one mesh ("mesh_points.json").
#include "backend/wrappers/mesh_wrapper.hpp"
#include "workspace/json/json_serialize.hpp"
#include "workspace/assets/resources.hpp"

#include <memory>

namespace velmar::workspace {

class MeshLoadSaver2 final : public IJsonSerialize, public IJsonDeserialize {
public:
    MeshLoadSaver2(std::shared_ptr<backend::MeshWrapper> mesh, IResources& resources)
        : mesh_(std::move(mesh)), resources_(resources) {}

    nlohmann::json to_json() override;
    // Missing "name", "DynamicMesh" or "Points" and non-numeric items raise the JSON library's
    // errors. Tangents are computed when none are given but positions, uvs and triangles are.
    void from_json(const nlohmann::json& value) override;

private:
    std::shared_ptr<backend::MeshWrapper> mesh_;
    IResources& resources_;
};

}  // namespace velmar::workspace
