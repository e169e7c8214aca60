#pragma once
// A back end over a fresh engine on the headless device, with a recording UI service and a
// throw-away user account for its configuration file.
#include "app/backend/app_backend.hpp"
#include "backend/render_backend.hpp"
#include "engine/render_backend_holder.hpp"
#include "recording_ui_service.hpp"
#include "support/temp_dir.hpp"
#include "support/user_home.hpp"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::test {

class AppBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // llvmpipe's threads make glibc trim the heap over and over; keep it.
        static const int trim_threshold_set = mallopt(M_TRIM_THRESHOLD, 1 << 30);
        (void)trim_threshold_set;
        ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
        auto made = backend::create_render_backend({});
        engine::install_render_backend(made);
        controller.emplace();
        app = std::make_unique<vosk::AppBackend>(&*controller, nullptr);
        app->set_ui_service([this]() -> vosk::ui::IService& { return ui; });
    }
    void TearDown() override {
        app.reset();
        controller.reset();
        engine::release_render_backend();
    }

    std::vector<std::string> root_names() {
        std::vector<std::string> names;
        for (auto& object : controller->scene().scene().root_objects()) names.push_back(object->name());
        return names;
    }

    UserHome user;
    TempDir tmp;
    RecordingUIService ui;
    std::optional<engine_system::EngineController> controller;
    std::unique_ptr<vosk::AppBackend> app;
};

}  // namespace velmar::test
