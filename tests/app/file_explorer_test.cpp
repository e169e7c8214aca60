#include "app/app_service_impl.hpp"
#include "app/file_explorer.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "utils/logging/app_logger.hpp"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

namespace velmar::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// A dialog that blocks until the test answers it, keeping every request.
class ScriptedDialog final : public vosk::IFileDialog {
public:
    std::optional<std::string> run(const vosk::FileDialogRequest& request) override {
        std::unique_lock lock(mutex_);
        requests_.push_back(request);
        changed_.notify_all();
        changed_.wait(lock, [&] { return answered_ > served_; });
        ++served_;
        return answer_;
    }
    void answer(std::optional<std::string> path) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(path);
        ++answered_;
        changed_.notify_all();
    }
    // Waits until n requests have arrived (or 5 s passed).
    std::vector<vosk::FileDialogRequest> requests(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 5s, [&] { return requests_.size() >= n; });
        return requests_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<vosk::FileDialogRequest> requests_;
    std::optional<std::string> answer_;
    int answered_ = 0, served_ = 0;
};

struct Choice {
    vosk::ui::FileRetInfo info;
    std::thread::id thread;
};

class FileSelectTest : public ::testing::Test {
protected:
    FileSelectTest() {
        auto made = std::make_unique<ScriptedDialog>();
        dialog = made.get();
        service = std::make_unique<vosk::AppServiceImpl>(nullptr, nullptr, std::move(made));
    }
    ~FileSelectTest() override {
        dialog->answer(std::nullopt);  // an open dialog must not outlive the test
    }

    // A future that stays unready while no choice arrives (the test keeps its promise).
    std::future<Choice> select(const vosk::ui::FileSelectCreateInfo& request) {
        auto promise = std::make_shared<std::promise<Choice>>();
        promises.push_back(promise);
        service->select_file(request, [promise](vosk::ui::FileRetInfo&& info) {
            promise->set_value({std::move(info), std::this_thread::get_id()});
        });
        return promise->get_future();
    }

    std::vector<std::shared_ptr<std::promise<Choice>>> promises;
    ScriptedDialog* dialog;
    std::unique_ptr<vosk::AppServiceImpl> service;
};

TEST_F(FileSelectTest, AChoiceReachesTheCallerOnAnotherThread) {
    vosk::ui::FileSelectCreateInfo request{"Open Workspace", true, "/nowhere", {"*.png", "*.jpg"}, 7};
    auto choice = select(request);  // returns while the dialog is open
    ASSERT_EQ(dialog->requests(1).size(), 1u);
    EXPECT_TRUE(dialog->requests(1)[0].pick_file);
    EXPECT_EQ(dialog->requests(1)[0].file_type_index, 7u);
    EXPECT_EQ(dialog->requests(1)[0].title, "Open Workspace");
    EXPECT_EQ(dialog->requests(1)[0].initial_folder, "/nowhere");

    dialog->answer("/home/u/Bilder/größe 1.png");
    ASSERT_EQ(choice.wait_for(5s), std::future_status::ready);
    const auto got = choice.get();
    EXPECT_TRUE(got.info.ok);
    EXPECT_EQ(got.info.status, "OK");
    EXPECT_EQ(got.info.path, "/home/u/Bilder/größe 1.png");
    EXPECT_NE(got.thread, std::this_thread::get_id());
}

TEST_F(FileSelectTest, ACancelCallsNothingAndFreesTheExplorer) {
    ScopedCapture log(utils::app_logger()->name());
    auto cancelled = select({"Folder", false, std::nullopt, {}, 0});
    dialog->requests(1);
    dialog->answer(std::nullopt);

    // The next request is taken once the first has closed; the kind 0 keeps the first's type.
    std::future<Choice> next;
    for (auto until = std::chrono::steady_clock::now() + 5s;
         dialog->requests(1).size() < 2 && std::chrono::steady_clock::now() < until;) {
        next = select({"Again", true, std::nullopt, {}, 0});
        if (dialog->requests(1).size() < 2) std::this_thread::sleep_for(10ms);
    }
    const auto requests = dialog->requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].pick_file);
    EXPECT_EQ(requests[0].file_type_index, 1u);
    EXPECT_EQ(requests[0].initial_folder, "");
    EXPECT_EQ(requests[1].file_type_index, 1u);
    EXPECT_EQ(cancelled.wait_for(0s), std::future_status::timeout);
    EXPECT_TRUE(log.sink().contains("File Explorer Close"));
}

TEST_F(FileSelectTest, ARequestWithoutAFolderDoesNotOpenWhereThePreviousOneDid) {
    auto first = select({"Save Destination Directory", false, "/shows/", {}, 6});
    dialog->requests(1);
    dialog->answer(std::nullopt);
    for (auto until = std::chrono::steady_clock::now() + 5s;
         dialog->requests(1).size() < 2 && std::chrono::steady_clock::now() < until;) {
        select({"Open Workspace", true, std::nullopt, {}, 6});
        if (dialog->requests(1).size() < 2) std::this_thread::sleep_for(10ms);
    }
    const auto requests = dialog->requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].initial_folder, "/shows/");
    EXPECT_EQ(requests[1].initial_folder, "");
}

TEST_F(FileSelectTest, ASecondRequestWhileADialogIsOpenIsRefused) {
    auto first = select({"First", true, std::nullopt, {}, 4});
    dialog->requests(1);
    auto second = select({"Second", true, std::nullopt, {}, 6});
    dialog->answer("/a.json");
    ASSERT_EQ(first.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(first.get().info.path, "/a.json");
    EXPECT_EQ(dialog->requests(1).size(), 1u);
    EXPECT_EQ(second.wait_for(0s), std::future_status::timeout);
}

TEST(FileExplorer, FiltersMakeTheDefaultExtensionAndKindsOutsideTheTableAreIgnored) {
    struct Case {
        std::vector<std::string> filters;
        const char* extension;
    } const cases[] = {
        {{".json"}, "json"},
        {{"*.png", "*.jpg", "*.jpeg"}, ".png .jpg .jpeg"},
        {{}, ""},
        {{"", "x"}, " "},
    };
    vosk::FileExplorer explorer(std::make_unique<ScriptedDialog>());
    EXPECT_EQ(explorer.default_extension(), "doc docx");
    for (const auto& c : cases) {
        explorer.set_filters(c.filters);
        EXPECT_EQ(explorer.default_extension(), c.extension);
    }
    for (const auto& [kind, index] : std::vector<std::pair<int, unsigned>>{{0, 1}, {10, 10}, {11, 10}, {-3, 10}, {5, 5}}) {
        explorer.set_file_kind(kind);
        EXPECT_EQ(explorer.file_type_index(), index) << kind;
    }
}

// zenity replaced by a script on PATH that records its arguments and answers as told.
class ZenityTest : public ::testing::Test {
protected:
    void fake_zenity(const std::string& answer, int exit_code) {
        const auto script = tmp / "zenity";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (tmp / "args").string()
                              << "'\nprintf '%s\\n' '" << answer << "'\nexit " << exit_code << "\n";
        ::chmod(script.c_str(), 0755);
    }
    std::vector<std::string> args() {
        std::vector<std::string> lines;
        std::ifstream in(tmp / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir tmp;
    ScopedEnv path{"PATH", tmp.path().string()};
    std::unique_ptr<vosk::IFileDialog> dialog = vosk::make_zenity_file_dialog();
};

TEST_F(ZenityTest, AFileChooserListsEveryTypeStartingWithTheRequestedOne) {
    fake_zenity("/data/show one.wbkt", 0);
    EXPECT_EQ(dialog->run({true, 7, "Choose Image"}), "/data/show one.wbkt");
    const auto a = args();
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0], "--file-selection");
    EXPECT_EQ(a[1], "--title=Choose Image");
    EXPECT_EQ(a[2], "--file-filter=Images (*.jpg; *.jpeg; *.png; *.bmp) | *.jpg *.jpeg *.png *.bmp");
    EXPECT_EQ(a[3], "--file-filter=Word Document (*.doc) | *.doc");
    // The name keeps its "*fbx"; the pattern matches ".fbx" files.
    EXPECT_EQ(a[7], "--file-filter=3D Model (*.obj; *.stl; *.dae; *fbx; *.3ds) | *.obj *.stl *.dae *.fbx *.3ds");
    EXPECT_EQ(a[9], "--file-filter=Videos (*.mp4; *.avi; *.mkv; *.flv) | *.mp4 *.avi *.mkv *.flv");
    EXPECT_EQ(a[11], "--file-filter=All Documents (*.*) | *.*");
}

// zenity opens in the folder of --filename only when it ends in a slash.
TEST_F(ZenityTest, AChooserOpensInTheRequestedFolder) {
    struct Case {
        bool pick_file;
        const char* folder;
        const char* argument;
    } const cases[] = {
        {false, "/data/shows", "--filename=/data/shows/"},
        {false, "/data/shows/", "--filename=/data/shows/"},
        {true, "/data/my shows", "--filename=/data/my shows/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        fake_zenity("/data/shows/a", 0);
        ASSERT_EQ(dialog->run({c.pick_file, 6, "Save Destination Directory", c.folder}), "/data/shows/a");
        const auto a = args();
        ASSERT_GE(a.size(), 3u);
        EXPECT_EQ(a[2], c.argument);
        EXPECT_EQ(std::count_if(a.begin(), a.end(), [](const std::string& s) { return s.rfind("--filename", 0) == 0; }), 1);
    }
}

TEST_F(ZenityTest, AFolderChooserCancelAndAMissingZenity) {
    fake_zenity("/data/folder", 0);
    EXPECT_EQ(dialog->run({false, 1, "Choose Skybox Folder"}), "/data/folder");
    EXPECT_THAT(args(), ElementsAre("--file-selection", "--title=Choose Skybox Folder", "--directory"));

    fake_zenity("", 1);
    EXPECT_EQ(dialog->run({false, 1}), std::nullopt);
    fake_zenity("/half", 5);
    EXPECT_EQ(dialog->run({true, 1}), std::nullopt);

    std::filesystem::remove(tmp / "zenity");
    EXPECT_EQ(dialog->run({true, 1}), std::nullopt);
}

// Closing the program while a dialog is open: the explorer ends the dialog instead of waiting
// for the user, and leaves no process behind.
TEST_F(ZenityTest, DestroyingTheExplorerEndsAnOpenDialog) {
    struct Case {
        const char* what;
        const char* body;  // after the script has written its process id
    } const cases[] = {
        {"ends on SIGTERM", "exec /bin/sleep 60"},
        {"ignores SIGTERM", "trap '' TERM\nwhile :; do /bin/sleep 0.2; done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto started = tmp / "pid";
        std::filesystem::remove(started);
        const auto script = tmp / "zenity";
        std::ofstream(script) << "#!/bin/sh\necho $$ > '" << started.string() << ".part'\n/bin/mv '" << started.string()
                              << ".part' '" << started.string() << "'\n" << c.body << "\n";
        ::chmod(script.c_str(), 0755);

        int results = 0;
        auto explorer = std::make_unique<vosk::FileExplorer>(vosk::make_zenity_file_dialog());
        explorer->set_on_result([&](const std::optional<std::string>&) { ++results; });
        ASSERT_TRUE(explorer->open_file_explorer());
        for (auto until = std::chrono::steady_clock::now() + 5s;
             !std::filesystem::exists(started) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(10ms);
        std::ifstream in(started);
        pid_t pid = 0;
        ASSERT_TRUE(in >> pid);

        const auto start = std::chrono::steady_clock::now();
        explorer.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
        // Ended and reaped: the id is free.
        EXPECT_EQ(::kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH);
        EXPECT_EQ(results, 0);
    }
}

}  // namespace
}  // namespace velmar::test
