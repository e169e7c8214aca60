/*
 * Covers how draw commands are recorded, grouped, read back and compared. A CommandList keeps
 * kinds with their payloads and hands them out through a cursor, on which next_kind comes before
 * the matching take call. MaterialCommandLists files commands under the kind of the material set
 * last, and merge joins those lists into one in the order of the kind names. The tests run whole
 * frames of set, add, merge and clear to show that nothing leaks into the next frame, and end with
 * the comparison that tells whether two frames hold the same commands.
 */
#include "backend/contexts/command_list.hpp"
#include "backend/core/texture_types.hpp"
#include "backend/wrappers/material.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <any>
#include <functional>

namespace velmar::backend {
namespace {

// A mesh handle with no device behind it; the lists read only its mesh and dynamic flag.
class FakeMesh final : public MeshWrapper {
public:
    // The id is written into the shared Mesh, so it also reaches code that was given only mesh().
    // The tests use it to recognise which mesh came back.
    explicit FakeMesh(std::int32_t id, bool dynamic = false) : mesh_(std::make_shared<Mesh>()), dynamic_(dynamic) {
        mesh_->id = id;
    }
    std::int32_t id() const override { return mesh_->id; }
    std::shared_ptr<Mesh> mesh() const override { return mesh_; }
    void set_dynamic() override { dynamic_ = true; }
    void clear_dynamic() override { dynamic_ = false; }
    bool is_dynamic() const override { return dynamic_; }
    Mesh::DrawMode draw_mode() const override { return mesh_->draw_mode; }
    // Uploads and read-backs do nothing, and a caller's buffer is left untouched.
    void set_attribute(const std::any&, const ScalarKind*, std::size_t, std::size_t, std::uint32_t) override {}
    void set_indices(const std::any&, std::size_t, std::size_t) override {}
    void get_attribute(const std::any&, const ScalarKind*, std::size_t, std::size_t, std::uint32_t) override {}
    void get_indices(const std::any&, std::size_t, std::size_t) override {}

private:
    std::shared_ptr<Mesh> mesh_;
    // Kept beside the Mesh, not in it: a command built from mesh() alone does not learn the flag
    // and has to be given it separately.
    bool dynamic_;
};

// The numbers from next_kind are 3 for a material, 0 for a mesh and 4 for an instance; a dynamic
// mesh is 1. They come back in the order of recording, not sorted.
TEST(CommandList, CursorReturnsKindsAndCountsDown) {
    CommandList list;
    cmd_list::Material material;
    material.shininess = 5.0f;
    list.add_material(material);
    FakeMesh mesh(9);
    list.add_mesh({mesh.mesh(), false});
    list.add_instance(Instance{{1, 2, 3}, {1, 1, 1}, {0, 0, 0, 1}});

    auto cursor = list.cursor();
    EXPECT_EQ(cursor.remaining(), 3u);
    EXPECT_EQ(cursor.next_kind(), 3);
    EXPECT_EQ(cursor.take_material().shininess, 5.0f);
    EXPECT_EQ(cursor.remaining(), 2u);
    EXPECT_EQ(cursor.next_kind(), 0);
    EXPECT_EQ(cursor.take_mesh().mesh->id, 9);
    EXPECT_EQ(cursor.remaining(), 1u);
    EXPECT_EQ(cursor.next_kind(), 4);
    EXPECT_EQ(cursor.take_instance().position[2], 3.0f);
    EXPECT_EQ(cursor.remaining(), 0u);
    // Asking beyond the end throws and returns no sentinel kind, so a reading loop must test
    // remaining() first.
    EXPECT_THROW(cursor.next_kind(), std::out_of_range);
}

TEST(CommandList, UntakenPayloadIsSkippedAndWrongTypeThrows) {
    CommandList list;
    list.add_material({});
    FakeMesh mesh(1, true);
    // The flag in the command decides the kind, 1 instead of 0, so it is passed here although the
    // mesh already carries it.
    list.add_mesh({mesh.mesh(), true});
    auto cursor = list.cursor();
    EXPECT_EQ(cursor.next_kind(), 3);
    // The current payload is a material, so taking it as a mesh fails on its stored type. A reader
    // must choose the take call by the kind it has just received.
    EXPECT_THROW(cursor.take_mesh(), std::bad_any_cast);
    // A fresh cursor starts again at the material; calling next_kind twice without a take steps
    // over that payload.
    auto skipping = list.cursor();
    skipping.next_kind();
    EXPECT_EQ(skipping.next_kind(), 1);  // dynamic mesh
    EXPECT_TRUE(skipping.take_mesh().dynamic);
}

// GoogleTest builds a new fixture for each test, so the lists start with no material set and the
// manager holds nothing from an earlier test.
struct ListsFixture : ::testing::Test {
    MaterialManager manager;
    MaterialCommandLists lists;

    std::shared_ptr<Material> make(const std::string& kind, const std::string& name) {
        // The manager hands out a weak handle. Locking it gives the test its own share, and the
        // material stays alive while the lists are being filled.
        return manager.create_material(kind, name).lock();
    }
    static std::vector<std::int32_t> kinds(const CommandList& list) { return list.kinds(); }
};

TEST_F(ListsFixture, MergeGoesInKindOrderAndDropsCommandsBeforeAMaterial) {
    lists.add_instance({});
    FakeMesh early(1);
    lists.add_mesh(early);
    // Before the first set_material there is no list to file under, so both commands vanish
    // without an error.
    EXPECT_TRUE(lists.lists().empty());

    auto plain = make("default", "A");
    auto other = make("b", "B");
    FakeMesh m1(1), m2(2);
    lists.set_material(*plain);
    lists.add_mesh(m1);
    lists.set_material(*other);
    lists.add_mesh(m2);

    auto merged = lists.merge();
    // Both groups have the shape material, mesh, so the kinds alone cannot show which came first.
    // The mesh id below does: mesh 2 was recorded last but leads the merged list.
    ASSERT_EQ(kinds(*merged), (std::vector<std::int32_t>{3, 0, 3, 0}));
    auto cursor = merged->cursor();
    cursor.next_kind();
    cursor.take_material();
    cursor.next_kind();
    EXPECT_EQ(cursor.take_mesh().mesh->id, 2);  // kind "b" sorts before "default"
}

TEST_F(ListsFixture, ShininessComesFromTheMaterialOrDefaultsToOne) {
    auto built_in = manager.find_material("default_material")->lock();
    auto red = manager.create_default_material("Red").lock();
    lists.set_material(*built_in);
    lists.set_material(*red);
    auto merged = lists.merge();
    auto cursor = merged->cursor();
    cursor.next_kind();
    const auto first = cursor.take_material();
    // The built-in material yields 1 for shininess and zeros for ambient, while "Red" brings its
    // own 32.
    EXPECT_EQ(first.shininess, 1.0f);
    EXPECT_EQ(first.ambient, (std::array<float, 4>{0, 0, 0, 0}));
    cursor.next_kind();
    const auto second = cursor.take_material();
    EXPECT_EQ(second.shininess, 32.0f);
    EXPECT_EQ(second.diffuse, (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_FALSE(second.diffuse_tex);
}

TEST_F(ListsFixture, ClearDropsEverythingAndTheNextFrameStartsEmpty) {
    auto material = make("default", "A");
    FakeMesh mesh(1);
    for (int frame = 0; frame < 3; ++frame) {
        lists.set_material(*material);
        lists.add_instance({});
        lists.add_mesh(mesh);
        // Material, instance and mesh make three. Were the lists not emptied, the second frame
        // would count more.
        EXPECT_EQ(lists.merge()->size(), 3u) << frame;
        lists.clear();
        // The current name returns to "default", yet that is not enough to record: the mesh added
        // next is dropped until set_material is called again.
        EXPECT_EQ(lists.current(), "default");
        lists.add_mesh(mesh);  // no material set since the clear
        EXPECT_TRUE(lists.lists().empty());
        EXPECT_EQ(lists.merge()->size(), 0u);
    }
}

TEST_F(ListsFixture, AMergedListHeldByAReaderIsNotReusedForTheNextFrame) {
    auto material = make("default", "A");
    FakeMesh mesh(1);
    lists.set_material(*material);
    lists.add_mesh(mesh);
    // Holding the shared pointer keeps the old list alive, so its address cannot be taken by a new
    // one and the inequality below proves that they are two objects.
    auto held = lists.lists().at("default");
    lists.clear();
    lists.set_material(*material);
    EXPECT_NE(lists.lists().at("default"), held);
    // Clearing still empties the held list. A reader that needs the commands after clear() must
    // have consumed them before.
    EXPECT_EQ(held->size(), 0u);
}

TEST(MaterialCommandListsLog, SkeletonAddsNothingAndLogsOncePerMesh) {
    test::ScopedCapture cap("backend");
    MaterialCommandLists lists;
    // Frames of two skinned meshes: each is named once, not once a frame.
    for (int frame = 0; frame < 10; ++frame) {
        // Twenty calls with two distinct ids must leave two lines: the message is limited per id,
        // not per frame or per call.
        lists.set_skeleton(7001);
        lists.set_skeleton(7002);
    }
    std::size_t lines = 0;
    for (const auto& line : cap.sink().lines()) {
        // Other messages captured from the same logger are passed over, so they do not disturb the
        // count.
        if (line.message.find("Set Skeleton not set in mat commandlist") == std::string::npos) continue;
        EXPECT_EQ(line.level, spdlog::level::err);
        ++lines;
    }
    EXPECT_EQ(lines, 2u);
    EXPECT_TRUE(lists.lists().empty());
}

// A frame of the same commands draws what the last one drew; any payload that differs is a change.
TEST(CommandList, SameCommandsComparesKindsAndEveryPayload) {
    // Shared by the lists built below, so two unchanged builds refer to the same mesh object and
    // can compare equal.
    auto mesh = std::make_shared<Mesh>();
    const auto build = [&](const std::function<void(cmd_list::Material&, Instance&, cmd_list::Mesh&)>& change) {
        cmd_list::Material material;
        material.diffuse = {1, 0, 0, 1};
        Instance instance;
        instance.position = {1, 2, 3};
        cmd_list::Mesh drawn{mesh, false};
        // The change is applied before the payloads are added, since the list is filled from these
        // local values.
        change(material, instance, drawn);
        CommandList list;
        list.add_material(material);
        list.add_instance(instance);
        list.add_mesh(drawn);
        return list;
    };
    const CommandList base = build([](auto&, auto&, auto&) {});
    EXPECT_TRUE(base.same_commands(build([](auto&, auto&, auto&) {})));

    struct Case {
        const char* what;
        std::function<void(cmd_list::Material&, Instance&, cmd_list::Mesh&)> change;
    };
    // Each row alters a single payload field, so a comparison that forgets that field fails under
    // the row's name. The "mesh" row swaps in another default-constructed Mesh, which must count
    // as different.
    const Case cases[] = {
        {"moved", [](auto&, Instance& i, auto&) { i.position[2] = 3.5f; }},
        {"turned", [](auto&, Instance& i, auto&) { i.rotation = {0, 1, 0, 0}; }},
        {"colour", [](cmd_list::Material& m, auto&, auto&) { m.diffuse[1] = 0.5f; }},
        {"texture", [](cmd_list::Material& m, auto&, auto&) { m.diffuse_tex = std::make_shared<Texture>(); }},
        {"mesh", [](auto&, auto&, cmd_list::Mesh& d) { d.mesh = std::make_shared<Mesh>(); }},
        {"dynamic", [](auto&, auto&, cmd_list::Mesh& d) { d.dynamic = true; }},
    };
    for (const Case& c : cases) EXPECT_FALSE(base.same_commands(build(c.change))) << c.what;

    CommandList longer = build([](auto&, auto&, auto&) {});
    longer.add_instance(Instance{});
    EXPECT_FALSE(base.same_commands(longer)) << "one more instance";
    // The first three commands agree, so a comparison that stops at the end of the shorter list
    // would say "same". Asking from both sides catches that whichever list is the shorter.
    EXPECT_FALSE(longer.same_commands(base));
    CommandList empty;
    EXPECT_TRUE(empty.same_commands(CommandList{}));
    EXPECT_FALSE(empty.same_commands(base));
}

}  // namespace
}  // namespace velmar::backend
