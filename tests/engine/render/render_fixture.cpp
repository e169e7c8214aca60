#include "render_fixture.hpp"

#include "engine/engine_controller.hpp"
#include "engine/engine_systems.hpp"

#include <malloc.h>
#include <unistd.h>

namespace velmar::engine::test {

namespace {
// llvmpipe's threads make glibc trim the heap over and over; keep it.
const int trim_threshold_set = mallopt(M_TRIM_THRESHOLD, 1 << 30);
}  // namespace

void RenderBackendFixture::SetUp() {
    (void)trim_threshold_set;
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
