#pragma once
// The Material, Components and Objs tables of the sub-group stream: one compact JSON document
// each, behind a size line, referring to the other tables by store ids.
#include "backend/passes/material_manager.hpp"
#include "model_io/sub_groups/sub_group_stream.hpp"

namespace velmar::engine::sub_group {

void write_material_table(MaterialStore& materials, TextureStore& textures, SamplerStore& samplers,
                          utils::writer::IOutputStream& out);
// Components without a serializer are logged and left out.
void write_components_table(ComponentStore& components, ICompSerializerQuery& serializers,
                            utils::writer::IOutputStream& out);
// An object's components are named by their places in the Components table, so a component left
// out there is left out of its object too. Throws std::runtime_error "Comp Index Not Found in Store"
// for a component the store does not hold.
void write_objs_table(ObjStore& objects, ComponentStore& components, ICompSerializerQuery& serializers,
                      utils::writer::IOutputStream& out);

void read_material_table(utils::reader::IInputStream& in, MaterialStore& materials, TextureStore& textures,
                         SamplerStore& samplers, backend::MaterialManager& manager);
// A null document (the writer's form of no components) reads as none. Every element takes the next id, an element that
// yields no component as an empty place, so the Objs table's ids keep naming the components they were written for.
void read_components_table(utils::reader::IInputStream& in, ComponentStore& components,
                           ICompSerializerQuery& serializers);
// A null document reads as no objects. Parents are linked once every object exists; a component goes to the first
// object that names it.
void read_objs_table(utils::reader::IInputStream& in, ObjStore& objects, ComponentStore& components, IScene& scene);

}  // namespace velmar::engine::sub_group
