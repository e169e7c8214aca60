// Real model files through the back end's "Import 3D model" command and the real renderer: every
// model of Debian's assimp-testmodels in the formats the import dialog offers either comes into
// the scene and renders, or is refused with "Import Object Failed".
#include "app/models/model_scene.hpp"

#include "backend/system/render_system_impl.hpp"
#include "backend/system/screen_renderer.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/components/mesh_component.hpp"
#include "support/capture_sink.hpp"
#include "support/test_output.hpp"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <limits>
#include <set>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using engine::IGameObject;

const fs::path models_folder = "/usr/share/assimp/models";
// The import dialog's formats.
const std::vector<std::string> dialog_formats = {".obj", ".stl", ".dae", ".fbx", ".3ds"};
// Larger files would only slow the run down; none of the package's models in these formats is.
constexpr std::uintmax_t largest_model = 4u << 20;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<fs::path> dialog_models() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(models_folder)) {
        if (!entry.is_regular_file()) continue;
        const auto extension = lower(entry.path().extension().string());
        if (std::find(dialog_formats.begin(), dialog_formats.end(), extension) != dialog_formats.end())
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

class ModelFilesTest : public ModelSceneTest {
protected:
    utils::Image view() {
        // The buffering counts frames: the synced camera's first frame is on the screen after the
        // sixth tick.
        EXPECT_EQ(frames(8), "");
        for (const auto& renderer : engine::render_backend()->render_system().core().screen_renderers)
            renderer->wait_copies();
        auto images = screen->texture()->read();
        return std::move(*images.at(0));
    }

    // The model scaled into a unit sphere at the origin, in front of the camera.
    void frame_model(const std::shared_ptr<IGameObject>& root) {
        glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
        for (const auto& object : with_descendants(root)) {
            auto meshes = engine::component_of<engine::MeshComponent>(*object);
            auto place = engine::component_of<engine::TranslationComponent>(*object);
            if (!meshes || !place) continue;
            const auto world = place->world_matrix();
            for (const auto& mesh : *meshes->meshes) {
                std::vector<backend::Float3> points;
                backend::get_mesh_vertices(*mesh, points);
                for (const auto& p : points) {
                    const glm::vec3 at = world * glm::vec4(p[0], p[1], p[2], 1.0f);
                    low = glm::min(low, at);
                    high = glm::max(high, at);
                }
            }
        }
        ASSERT_LT(low.x, high.x);
        const auto centre = (low + high) * 0.5f;
        const auto radius = glm::length(high - low) * 0.5f;
        auto place = engine::component_of<engine::TranslationComponent>(*root);
        ASSERT_TRUE(place);
        const auto fit = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / radius)) *
                         glm::translate(glm::mat4(1.0f), -centre) * place->world_matrix();
        place->set_world_matrix(fit);
    }

};

TEST_F(ModelFilesTest, EveryDialogFormatModelImportsAndRendersOrIsRefused) {
    ASSERT_TRUE(fs::is_directory(models_folder)) << "install assimp-testmodels (scripts/install-deps)";
    const auto models = dialog_models();
    ASSERT_FALSE(models.empty());
    int imported = 0;
    std::vector<std::string> refused, skipped;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& model : models) {
        const auto name = fs::relative(model, models_folder).string();
        SCOPED_TRACE(name);
        if (fs::file_size(model) > largest_model) {
            skipped.push_back(name);
            std::printf("skipped %s: larger than %ju bytes\n", name.c_str(), largest_model);
            continue;
        }
        ui.shown.clear();
        const auto before_roots = controller->scene().scene().root_objects();
        const std::set<std::shared_ptr<IGameObject>> before(before_roots.begin(), before_roots.end());
        ScopedCapture cap("");
        app->import_3D_obj(model);
        ASSERT_EQ(ui.shown.size(), 1u);
        const auto& title = ui.shown[0].info.title;
        if (title == "Import Object Failed") {
            std::string cause = "(no cause logged)";
            for (const auto& line : cap.sink().lines()) {
                if (line.message.rfind("Import Path ", 0) == 0) cause = line.message;
            }
            refused.push_back(name + ": " + cause);
            EXPECT_EQ(controller->scene().scene().root_objects().size(), before.size())
                << "a refused model left objects";
            EXPECT_EQ(frames(2), "");
            continue;
        }
        ASSERT_EQ(title, "Imported Object Done") << ui.shown[0].info.message;
        ++imported;
        // Nodes that name no live parent come in as roots of their own.
        std::vector<std::shared_ptr<IGameObject>> added;
        for (const auto& root : controller->scene().scene().root_objects())
            if (before.count(root) == 0) added.push_back(root);
        EXPECT_FALSE(added.empty());
        // The next frames render with the model in the scene, and without it once it is gone.
        EXPECT_EQ(frames(3), "");
        for (const auto& root : added)
            for (const auto& object : with_descendants(root)) controller->scene().remove_object(object);
        EXPECT_EQ(frames(1), "");
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    for (const auto& line : refused) std::printf("refused %s\n", line.c_str());
    std::printf("assimp-testmodels: %d imported, %zu refused, %zu skipped by size, of %zu (%llds)\n", imported,
                refused.size(), skipped.size(), models.size(), static_cast<long long>(seconds));
    EXPECT_GT(imported, 0);
}

// The share of pixels (of those not the background) for which `match` holds.
template <class Match>
double share(const utils::Image& image, std::array<std::uint8_t, 4> background, Match match) {
    std::size_t drawn = 0, matching = 0;
    for (std::size_t i = 0; i + 3 < image.data.size(); i += 4) {
        const std::uint8_t* p = image.data.data() + i;
        if (std::memcmp(p, background.data(), 3) == 0) continue;
        ++drawn;
        if (match(p[0], p[1], p[2])) ++matching;
    }
    return drawn == 0 ? 0.0 : static_cast<double>(matching) / static_cast<double>(drawn);
}

TEST_F(ModelFilesTest, TheDuckShowsItsTextureAndTheMilkTruckItsColours) {
    const auto background = view();
    write_test_png("model_background", background);
    std::array<std::uint8_t, 4> clear{};
    std::memcpy(clear.data(), background.data.data(), 4);

    struct Case {
        const char* shot;
        fs::path file;
    };
    const Case cases[] = {
        {"model_duck", models_folder / "Collada/duck.dae"},
        {"model_milk_truck", models_folder / "glTF/CesiumMilkTruck/CesiumMilkTruck.gltf"},
    };
    std::map<std::string, utils::Image> shots;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        ui.shown.clear();
        app->import_3D_obj(c.file);
        ASSERT_EQ(ui.shown.size(), 1u);
        ASSERT_EQ(ui.shown[0].info.title, "Imported Object Done");
        auto root = controller->scene().scene().root_objects().back();
        ASSERT_NO_FATAL_FAILURE(frame_model(root));
        shots[c.shot] = view();
        std::printf("%s\n", write_test_png(c.shot, shots[c.shot]).c_str());
        for (const auto& object : with_descendants(root)) controller->scene().remove_object(object);
    }

    // The duck's texture is yellow: a white (untextured) duck has blue as strong as red.
    const auto yellow =
        share(shots["model_duck"], clear, [](int r, int g, int b) { return r > b + 60 && g > b + 40; });
    EXPECT_GT(yellow, 0.5) << "see test-output/model_duck.png";
    // The truck's texture: its blue and green logo (about 15 % of the drawn pixels), where an
    // untextured truck is black or grey all over.
    const auto coloured = share(shots["model_milk_truck"], clear, [](int r, int g, int b) {
        return std::max({r, g, b}) - std::min({r, g, b}) > 40;
    });
    EXPECT_GT(coloured, 0.05) << "see test-output/model_milk_truck.png";
}

}  // namespace
}  // namespace velmar::test
