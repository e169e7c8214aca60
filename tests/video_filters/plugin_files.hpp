#pragma once
// The plug-in libraries of this build and a host loaded over them.
#include "video_filters/filter_plugin_host.hpp"
#include "video_filters/flt_creator.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace velmar::test {

inline const std::filesystem::path built_plugin_dir{VELMAR_PLUGIN_DIR};
inline const std::filesystem::path kadrel_file = built_plugin_dir / "Kadrel.so";
inline const std::filesystem::path kadrel_2_file = built_plugin_dir / "Kadrel_2.so";
inline const std::filesystem::path vantis_3_file = built_plugin_dir / "Vantis_3.so";
inline const std::filesystem::path no_create_file{VELMAR_NO_CREATE_FILE};

struct LoadedHost {
    std::unique_ptr<vosk::FilterPluginHost> host =
        std::make_unique<vosk::FilterPluginHost>(nullptr, built_plugin_dir.string());
    std::shared_ptr<vosk::vid::IFltCreator> creator = vosk::vid::make_flt_creator(host.get());
};

// A suite whose tests share one host over the built plug-ins, loaded once per suite.
class WithLoadedPlugins : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loaded_ = new LoadedHost; }
    static void TearDownTestSuite() {
        delete loaded_;
        loaded_ = nullptr;
    }
    static const std::shared_ptr<vosk::vid::IFltCreator>& creator() { return loaded_->creator; }

    static inline LoadedHost* loaded_ = nullptr;
};

}  // namespace velmar::test
