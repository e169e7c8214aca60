#pragma once
// A render back end on the headless device, installed for each test and released after it.
#include "backend/system/render_backend.hpp"
#include "utils/process/heap_settings.hpp"
#include "engine/core/render_backend_holder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmar::test {

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // llvmpipe's threads make glibc trim the heap over and over; keep it.
        static const bool heap_set = velmar::utils::keep_freed_memory();
        (void)heap_set;
        ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
        auto made = backend::create_render_backend({});
        engine::install_render_backend(made);
    }
    void TearDown() override { engine::release_render_backend(); }
};

}  // namespace velmar::test
