// The scene model's sub-group commands: files, memory, and where imported roots are placed.
#include "model_io/sub_groups/sub_group_file_streams.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "sub_group_fixture.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace velmar::vosk::test {
namespace {

namespace fs = std::filesystem;
using engine::IGameObject;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names(const std::vector<std::shared_ptr<IGameObject>>& objects) {
    std::vector<std::string> list;
    for (const auto& object : objects) list.push_back(object->name());
    return list;
}

// The Objs table of a written stream, changed by `edit`.
std::string with_objs(const std::string& text, const std::function<void(nlohmann::json&)>& edit) {
    const auto header = text.find("Objs_Table;Version=0.0.1\nSize=");
    const auto size_at = text.find("Size=", header) + 5;
    const auto body_at = text.find('\n', size_at) + 1;
    const auto size = std::stoul(text.substr(size_at, body_at - 1 - size_at));
    auto objs = nlohmann::json::parse(text.substr(body_at, size));
    edit(objs);
    const auto body = objs.dump();
    return text.substr(0, size_at) + std::to_string(body.size()) + "\n" + body + text.substr(body_at + size);
}

// Files may grow to `bytes` only while it lives, as on a disk that is nearly full.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

class SubGroupFilesTest : public SubGroupTest {
protected:
    std::shared_ptr<IGameObject> find(const std::string& name) { return scene->find_object(name); }

    // A template slot holding old content two levels deep.
    std::shared_ptr<IGameObject> template_slot(const std::string& name) {
        auto slot = scene->create_object(name, nullptr);
        add<Template3DComponent>(*slot);
        auto old = scene->create_object(name + " Old", slot);
        scene->create_object(name + " Old Inner", old);
        return slot;
    }

    velmar::test::TempDir tmp;
};

TEST_F(SubGroupFilesTest, FileRoundTripMatchesTheStreamAndKeepsPositionsWithoutTemplates) {
    build_group();
    const auto path = tmp / "group.sub_grp";
    velmar::test::ScopedCapture cap("");
    ASSERT_TRUE(model->export_sub_group_to_file(path, {parent}));
    EXPECT_TRUE(cap.contains("SubGroup Export to " + path.string()));
    EXPECT_EQ(file_text(path), written({parent}));

    const auto before = scene->scene().objects().size();
    ASSERT_TRUE(model->import_sub_group_from_file(path));
    EXPECT_TRUE(cap.contains("SubGroup Import " + path.string()));
    EXPECT_EQ(scene->scene().objects().size(), before + 2);
    const auto roots = scene->scene().root_objects();
    const auto imported = roots.back();
    EXPECT_EQ(imported->name(), "Holder");
    EXPECT_NE(imported, parent);
    EXPECT_EQ(first<engine::TranslationComponent>(*imported)->translate, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(names(imported->children()), std::vector<std::string>{"Leaf"});
}

TEST_F(SubGroupFilesTest, MemoryImportReadsTheSameBytes) {
    build_group();
    const auto before = scene->scene().objects().size();
    ASSERT_TRUE(model->import_sub_group(written({parent})));
    EXPECT_EQ(scene->scene().objects().size(), before + 2);
}

TEST_F(SubGroupFilesTest, ExportFailuresLeaveNoFile) {
    build_group();
    const auto missing_folder = tmp / "no such folder" / "group.sub_grp";
    EXPECT_FALSE(model->export_sub_group_to_file(missing_folder, {parent}));
    EXPECT_FALSE(fs::exists(missing_folder.parent_path()));

    // A mesh of another draw mode cannot be written: the partial file goes again.
    auto odd = scene->create_object("Odd", nullptr);
    auto points = backend().create_mesh(backend::Mesh::draw_mode_std(0));
    add<engine::MeshComponent>(*odd)->meshes->push_back(points);
    const auto path = tmp / "odd.sub_grp";
    try {
        model->export_sub_group_to_file(path, {odd});
        ADD_FAILURE() << "wrote a point list";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Draw Mode Doesn't Match");
    }
    EXPECT_FALSE(fs::exists(path));
}

// A write that fails on the way (the disk is full) keeps the previous export as it was.
TEST_F(SubGroupFilesTest, AFailedWriteKeepsThePreviousFileByteForByte) {
    const auto path = tmp / "group.sub_grp";
    ASSERT_TRUE(model->export_sub_group_to_file(path, {}));
    const auto previous = file_text(path);

    build_group();
    utils::Image big({64, 64}, utils::pixel::RGBA8);
    auto wide = backend().create_texture_2d({"Wide", big.meta});
    wide->update(big);
    material->set_specular_tex(wide);
    {
        FileSizeLimit limit(4096);
        try {
            EXPECT_FALSE(model->export_sub_group_to_file(path, {parent}));
        } catch (const std::exception& e) {
            SUCCEED() << e.what();
        }
    }
    EXPECT_EQ(file_text(path), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

// Whatever stands where the export writes first (a link planted there, a file left by a cut-short
// export) is replaced, never written through.
TEST_F(SubGroupFilesTest, TheExportNeverWritesThroughALinkAtItsTemporaryName) {
    build_group();
    const auto path = tmp / "group.sub_grp";
    const auto victim = tmp / "victim.txt";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, tmp / "group.sub_grp.tmp");
    ASSERT_TRUE(model->export_sub_group_to_file(path, {parent}));
    EXPECT_EQ(file_text(victim), "keep me");
    EXPECT_EQ(file_text(path), written({parent}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "group.sub_grp.tmp")));

    std::ofstream(tmp / "group.sub_grp.tmp") << "left over";
    ASSERT_TRUE(model->export_sub_group_to_file(path, {parent}));
    EXPECT_EQ(file_text(path), written({parent}));
}

// A group that does not read whole adds nothing: no half-built object, no copy of its material.
TEST_F(SubGroupFilesTest, AGroupThatFailsToReadAddsNothing) {
    build_group();
    const auto text = written({parent});
    const auto forged = with_objs(text, [](nlohmann::json& objs) { objs["objs"][1]["components"].push_back(40); });
    const auto path = tmp / "forged.sub_grp";
    std::ofstream(path, std::ios::binary) << forged;

    auto& materials = backend().material_manager();
    const auto objects = scene->scene().objects().size();
    const auto material_names = materials.material_names();
    EXPECT_THROW(model->import_sub_group(forged), std::out_of_range);
    EXPECT_THROW(model->import_sub_group_from_file(path), std::out_of_range);
    EXPECT_EQ(scene->scene().objects().size(), objects);
    EXPECT_EQ(materials.material_names(), material_names);

    // The same group unforged still comes in whole.
    ASSERT_TRUE(model->import_sub_group(text));
    EXPECT_EQ(scene->scene().objects().size(), objects + 2);
}

TEST_F(SubGroupFilesTest, AnEmptyListExportsTablesWithoutEntries) {
    const auto path = tmp / "empty.sub_grp";
    ASSERT_TRUE(model->export_sub_group_to_file(path, {}));
    EXPECT_EQ(file_text(path), written({}));
}

TEST_F(SubGroupFilesTest, MissingAndUnreadableFilesThrow) {
    try {
        model->import_sub_group_from_file(tmp / "absent.sub_grp");
        ADD_FAILURE() << "opened a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot Open File");
    }
    // A folder opens as a stream but yields nothing: the read must still end.
    fs::create_directory(tmp / "folder.sub_grp");
    try {
        model->import_sub_group_from_file(tmp / "folder.sub_grp");
    } catch (const std::exception&) {
    }
}

TEST_F(SubGroupFilesTest, ImportedRootsReplaceTheContentOfTemplateSlotsInPreOrder) {
    build_group();
    auto second = scene->create_object("Second", nullptr);
    add<engine::TranslationComponent>(*second)->translate = {5.0f, 5.0f, 5.0f};
    const auto text = written({parent, second});

    // The first slot sits below an ordinary object; a later root slot comes second in pre-order.
    auto frame = scene->create_object("Frame", nullptr);
    auto nested = template_slot("Nested");
    nested->set_parent(frame);
    auto later = template_slot("Later");

    ASSERT_TRUE(model->import_sub_group(text));
    const auto nested_children = nested->children();
    ASSERT_EQ(nested_children.size(), 1u);
    const auto holder = nested_children[0];
    EXPECT_EQ(holder->name(), "Holder");
    EXPECT_EQ(first<engine::TranslationComponent>(*holder)->translate, glm::vec3(0.0f));
    EXPECT_EQ(first<engine::TranslationComponent>(*holder)->rotate, glm::vec3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(names(holder->children()), std::vector<std::string>{"Leaf"});
    ASSERT_EQ(later->children().size(), 1u);
    EXPECT_EQ(later->children()[0]->name(), "Second");
    EXPECT_EQ(first<engine::TranslationComponent>(*later->children()[0])->translate, glm::vec3(0.0f));

    // The old content goes whole: no grandchild is left behind as a root.
    for (const auto* gone : {"Nested Old", "Nested Old Inner", "Later Old", "Later Old Inner"}) {
        EXPECT_FALSE(find(gone)) << gone;
    }
}

TEST_F(SubGroupFilesTest, RootsBeyondTheSlotsStayRootsAtTheOrigin) {
    build_group();
    auto second = scene->create_object("Second", nullptr);
    add<engine::TranslationComponent>(*second)->translate = {5.0f, 5.0f, 5.0f};
    const auto text = written({parent, second});
    auto slot = template_slot("Only");

    ASSERT_TRUE(model->import_sub_group(text));
    ASSERT_EQ(slot->children().size(), 1u);
    EXPECT_EQ(slot->children()[0]->name(), "Holder");
    const auto roots = scene->scene().root_objects();
    const auto imported_second = roots.back();
    EXPECT_EQ(imported_second->name(), "Second");
    EXPECT_NE(imported_second, second);
    EXPECT_EQ(first<engine::TranslationComponent>(*imported_second)->translate, glm::vec3(0.0f));
}

TEST_F(SubGroupFilesTest, ATemplateInsideTheGroupIsNotItsOwnSlot) {
    build_group();
    add<Template3DComponent>(*parent);
    const auto text = written({parent});
    // The source "Holder" is a slot of the scene, its "Leaf" makes room; the imported copy is not a
    // slot for itself.
    ASSERT_TRUE(model->import_sub_group(text));
    const auto children = parent->children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->name(), "Holder");
    EXPECT_EQ(names(children[0]->children()), std::vector<std::string>{"Leaf"});
}

}  // namespace
}  // namespace velmar::vosk::test
