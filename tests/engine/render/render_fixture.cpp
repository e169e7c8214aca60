#include "render_fixture.hpp"
#include "utils/process/heap_settings.hpp"

#include "engine/loop/engine_controller.hpp"
#include "engine/loop/engine_systems.hpp"

#include <unistd.h>

namespace velmar::engine::test {

namespace {
// llvmpipe's threads make glibc trim the heap over and over; keep it.
const bool heap_set = velmar::utils::keep_freed_memory();
}  // namespace

void RenderBackendFixture::SetUp() {
    (void)heap_set;
    // The render system reads "resources/materials.json" from the working folder.
    ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
    auto made = backend::create_render_backend({});
    install_render_backend(made);
    scene.emplace(create_scene({}));
}

void RenderBackendFixture::TearDown() {
    scene.reset();
    release_render_backend();
}

}  // namespace velmar::engine::test
