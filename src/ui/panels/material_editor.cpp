/*
 * Draws the editor of one material: its name, kind, colours, two texture slots and shininess.
 * Small tables of labels and member pointers let one routine serve several properties, and a
 * property whose getter returns an empty optional is treated as absent. Colours, textures and
 * shininess are set directly on the material, while renaming and creating samplers go through the
 * material store. The application service must therefore be set, with its backend and asset
 * manager, before anything is drawn.
 */
#include "ui/panels/material_editor.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "backend/wrappers/material.hpp"
#include "backend/core/texture_handles.hpp"
#include "ui/panels/color_pickers.hpp"
#include "ui/panels/sampler_editor.hpp"

#include "ui/layer/plain_text.hpp"

#include <imgui.h>

namespace velmar::ui {

namespace {

using backend::Material;

// Ties one colour's label and id to its accessors, so a further colour needs just another line in
// the table. The id must differ between rows, as the picker builds its ImGui ids from it.
struct ColorRow {
    const char* label;
    const char* id;
    std::optional<Material::Color> (Material::*get)() const;
    void (Material::*set)(const Material::Color&);
};

const ColorRow color_rows[] = {
    {"Ambient Color:  ", "AmbientColor", &Material::get_ambient, &Material::set_ambient},
    {"Diffuse Color:  ", "DiffuseColor", &Material::get_diffuse, &Material::set_diffuse},
    {"Specular Color: ", "SpecularColor", &Material::get_specular, &Material::set_specular},
};

}  // namespace

// Describes one texture slot for draw_texture. The button and popup strings are also ImGui ids, so
// the slots must not share them: the choosers use "DTex" and "STex".
struct MaterialEditor::TextureSlot {
    const char* label;
    const char* change_button;
    const char* chooser_popup;
    const char* sampler_button;
    const char* sampler_popup;
    const char* delete_button;
    // There are two ways to have no texture, an empty optional and a null handle inside it, and
    // readers must check both.
    std::optional<Material::TextureHandle> (Material::*get)() const;
    void (Material::*set)(const Material::TextureHandle&);
};

// Returns the texture only in the frame it is clicked, and null in all others, so null means "no
// new choice" and not "remove the texture".
std::shared_ptr<backend::ITextureWrapper> texture_chooser(const std::string& label, const std::string& popup_id,
                                                          assets::ITextureStore& store) {
    if (ImGui::Button(label.c_str())) ImGui::OpenPopup(popup_id.c_str());
    std::shared_ptr<backend::ITextureWrapper> chosen;
    if (ImGui::BeginPopup(popup_id.c_str())) {
        for (const auto& texture : store.textures()) {
            if (!texture) continue;
            ImGui::PushID(static_cast<int>(texture->id()));
            // Two textures may share a name; the id keeps their lines apart.
            if (ImGui::Selectable(texture->name().c_str())) {
                chosen = texture;
                // The loop goes on after a pick, so PopID and EndPopup below still run and the
                // ImGui stacks stay balanced.
                ImGui::CloseCurrentPopup();
            }
            ImGui::PopID();
        }
        ImGui::EndPopup();
    }
    return chosen;
}

void MaterialEditor::draw(const std::weak_ptr<backend::Material>& reference) {
    // The lock is held to the end of the draw, so the material cannot be destroyed between two
    // widgets. An expired reference draws nothing.
    const auto material = reference.lock();
    if (!material) return;
    draw_name(material);
    ImGui::Spacing();
    ImGui::TextUnformatted("Material Type: ");
    ImGui::SameLine();
    plain_text(material->kind());
    ImGui::Spacing();
    draw_colors(*material);

    // Static because the descriptions are constant: they are built on the first draw and shared by
    // all editors.
    static const TextureSlot diffuse{"Diffuse Texture: ", "Change DTex",  "DTex",           "Edit Diff-Sampler",
                                     "D_Sampler",         "Delete DTex",  &Material::get_diffuse_tex,
                                     &Material::set_diffuse_tex};
    static const TextureSlot specular{"Specular Texture: ", "Change STex", "STex",           "Edit Spec-Sampler",
                                      "S_Sampler",          "Delete STex", &Material::get_specular_tex,
                                      &Material::set_specular_tex};
    draw_texture(material, diffuse);
    draw_texture(material, specular);

    ImGui::Spacing();
    ImGui::Spacing();
    // A material without a shininess value gets no slider. The optional holds a copy, so a change
    // has to go back through the setter.
    if (auto shininess = material->get_shininess()) {
        float value = *shininess;
        if (ImGui::SliderFloat("Shiness", &value, 0.0f, 100.0f, "value = %.2f", ImGuiSliderFlags_AlwaysClamp))
            material->set_shininess(value);
    }
    ImGui::Spacing();
    ImGui::Spacing();
}

void MaterialEditor::draw_name(const std::shared_ptr<backend::Material>& material) {
    if (!editing) {
        ImGui::TextUnformatted("Material Name: ");
        ImGui::SameLine();
        plain_text(material->name());
        ImGui::SameLine();
        // Ticking the box shows the name field from the next draw, because the test of `editing`
        // above has already been passed.
        ImGui::Checkbox("Edit", &editing);
        return;
    }
    ImGui::InputText("New Name", new_name.data(), new_name.size());
    if (ImGui::Button("Change")) {
        // Cleared before the rename, so the field is closed even if the store throws.
        editing = false;
        app->backend().assets_manager->material_store().rename_material(material, new_name.view());
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        // The material is untouched until "Change" is pressed, so cancelling only has to leave the
        // mode and empty the field.
        editing = false;
        new_name.set("");
    }
    ImGui::NewLine();
}

void MaterialEditor::draw_colors(backend::Material& material) {
    bool first = true;
    for (const ColorRow& row : color_rows) {
        // Spacing goes before each row but the first, even when that row turns out to have no
        // colour.
        if (!first) ImGui::Spacing();
        first = false;
        // A copy: the picker edits it, and the setter runs only in frames where it changed.
        auto color = (material.*row.get)();
        if (!color) continue;
        ImGui::TextUnformatted(row.label);
        ImGui::SameLine();
        if (color_picker_popup(*color, row.id)) (material.*row.set)(*color);
    }
}

void MaterialEditor::draw_texture(const std::shared_ptr<backend::Material>& material, const TextureSlot& slot) {
    auto& stores = *app->backend().assets_manager;
    std::shared_ptr<backend::ITextureWrapper> texture;
    std::string name = "None";
    // The first test is for the optional, the second for the handle in it. If either fails, the
    // name stays "None" and the chooser is still offered.
    if (auto held = ((*material).*slot.get)(); held && *held) {
        texture = *held;
        name = texture->name();
    }
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::TextUnformatted(slot.label);
    ImGui::SameLine();
    plain_text(name);
    if (auto chosen = texture_chooser(slot.change_button, slot.chooser_popup, stores.texture_store())) {
        ((*material).*slot.set)(chosen);
        // Takes over the new choice at once, so the sampler lookup and the buttons below already
        // work on it in this frame. The name was drawn earlier and follows on the next draw.
        texture = chosen;
        name = texture->name();
    }
    // Without a texture there is no sampler to edit and nothing to delete.
    if (!texture) return;

    auto sampler = backend::texture_sampler(*material, texture);
    // A texture that has no sampler in this material gets one simply by being drawn here. If none
    // comes back, the sampler button is left out but the delete button remains.
    if (!sampler) sampler = stores.material_store().create_sampler(material, texture);
    if (sampler) {
        ImGui::SameLine();
        if (ImGui::Button(slot.sampler_button, ImVec2(160, 26))) ImGui::OpenPopup(slot.sampler_popup);
        // The editor object lives for this one call, so anything that must last between frames has
        // to be kept elsewhere. It is drawn every frame, not just on the click, because ImGui
        // popups must be submitted for as long as they are open.
        SamplerEditor(sampler, app).draw(slot.sampler_popup);
    }
    ImGui::SameLine();
    // Clears this slot only: the same texture may stay in the material's other slots.
    if (ImGui::Button(slot.delete_button, ImVec2(130, 26))) ((*material).*slot.set)(nullptr);
    ImGui::SameLine();
    ImGui::TextUnformatted(" ");
}

}  // namespace velmar::ui
