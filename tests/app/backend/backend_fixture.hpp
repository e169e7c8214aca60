#pragma once
// A back end over a fresh engine on the headless device, with a recording UI service and a
// throw-away user account for its configuration file.
#include "app/backend/app_backend.hpp"
#include "recording_ui_service.hpp"
#include "support/temp_dir.hpp"
#include "support/user_home.hpp"
#include "workspace/gpu/backend_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::test {

class AppBackendTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        controller.emplace();
        app = std::make_unique<vosk::AppBackend>(&*controller, nullptr);
        app->set_ui_service([this]() -> vosk::ui::IService& { return ui; });
    }
    void TearDown() override {
        app.reset();
        controller.reset();
        BackendTest::TearDown();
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
