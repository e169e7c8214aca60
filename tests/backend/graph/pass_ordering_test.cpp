// Pass order and transient texture grouping from the builder's declarations, without a GPU.
#include "backend/core/backend_errors.hpp"
#include "backend/graph/pass_assembler.hpp"
#include "backend/graph/pass_builder.hpp"
#include "backend/resources/texture_manager.hpp"
#include "backend/graph/transient_texture_pool.hpp"
#include "support/capture_sink.hpp"

#include <boost/graph/exception.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmar::backend {
namespace {

namespace px = utils::pixel;

// The tests share one flow: `declare` fills the builder's accesses and the pass table, and `order`
// then has the assembler sort what was declared. GoogleTest builds a new fixture for each test, so
// no declaration carries over.
class PassOrdering : public ::testing::Test {
protected:
    // Runs `setup` as the set-up of pass `name`, as the render graph does.
    void declare(const std::string& name, const std::function<void(PassBuilder&)>& setup) {
        // An existing entry is kept, so declaring a name twice adds to the same pass. The cycle
        // test declares "P" twice this way, and the sharing test ends with empty declarations of
        // "B" and "D" that leave earlier reads in place.
        passes.try_emplace(name, nullptr, registry);
        // The accesses made in `setup` are booked under this name. `setup` must not throw, or the
        // reset below is skipped, which is why the format tests catch inside their lambdas.
        builder.pass = name;
        setup(builder);
        builder.pass.reset();
    }

    // Size and formats are fixed by default, so two calls with the same counts ask for textures of
    // one description, as the sharing test needs.
    const RenderGraphTarget& attachments(PassBuilder& b, std::uint32_t colours, std::uint32_t depths = 0,
                                         utils::ImgSize size = {8, 8}) {
        IPassBuilder::AttachmentInfo info;
        info.size = size;
        info.color_format = px::RGBA8;
        info.color_count = colours;
        info.depth_format = px::D32F;
        info.depth_count = depths;
        return b.create_attachments(info, {});
    }

    // No pass makes this node, so its access has no producer and its numbers start at 0 instead of
    // 1.
    RenderGraphTarget& node() { return targets.add(); }

    // Returns a copy of the sorted names. When `build_order` throws, nothing comes back, so the
    // refusal tests look at `assembler.order` themselves.
    std::vector<std::string> order() {
        assembler.build_order(builder, passes);
        return *assembler.order;
    }

    // Members are constructed from top to bottom and the later ones take the earlier ones as
    // arguments, so `textures` and the tables must stay above the registry, pool, builder and
    // assembler.
    TextureManager textures{nullptr};
    TargetTable targets;
    PassTable passes;
    TextureRegistry registry{textures};
    TransientTexturePool pool{textures};
    PassBuilder builder{targets, passes, registry};
    PassAssembler assembler{nullptr, pool, registry, targets};
};

using Names = std::vector<std::string>;

// "B" is declared first but comes out second: with no edge between passes the name decides, not
// the time of declaration.
TEST_F(PassOrdering, PassesWithoutSharedNodesKeepNameOrder) {
    declare("B", [](PassBuilder&) {});
    declare("A", [](PassBuilder&) {});
    EXPECT_EQ(order(), (Names{"A", "B"}));
}

// Sorting nothing is not an error, and the line that lists the order is still logged, with an
// empty message.
TEST_F(PassOrdering, NoPassesGiveAnEmptyOrderAndLine) {
    test::ScopedCapture cap("device");
    EXPECT_TRUE(order().empty());
    EXPECT_TRUE(assembler.groups().empty());
    ASSERT_FALSE(cap.sink().lines().empty());
    EXPECT_EQ(cap.sink().lines().back().message, "");
}

TEST_F(PassOrdering, TheLaterDeclarationOfAReaderAndAWriterRunsFirst) {
    test::ScopedCapture cap("device");
    const RenderGraphTarget target = node();
    declare("W", [&](PassBuilder& b) { b.write(target, {}); });
    declare("R", [&](PassBuilder& b) { b.read(target); });
    EXPECT_EQ(order(), (Names{"R", "W"}));
    // The arrow in this message is not the running order: it says W->R while R runs first. The
    // order line below does follow the running order and puts an arrow after the last name too.
    EXPECT_TRUE(cap.contains("Condition 3 for " + std::to_string(target.id) + " W->R", spdlog::level::debug));
    EXPECT_TRUE(cap.contains("R -> W -> ", spdlog::level::debug));
}

// W is declared after R and still runs before it, so the later-first rule also holds between
// readers and writers once a producer leads the order.
TEST_F(PassOrdering, TheProducerRunsBeforeItsReadersAndWriters) {
    RenderGraphTarget made;
    declare("O", [&](PassBuilder& b) { made = attachments(b, 1); });
    declare("R", [&](PassBuilder& b) { b.read(made); });
    declare("W", [&](PassBuilder& b) { b.write(made, {}); });
    EXPECT_EQ(order(), (Names{"O", "W", "R"}));
}

TEST_F(PassOrdering, OneReaderBeforeManyWritersDeclaredEarlier) {
    test::ScopedCapture cap("device");
    const RenderGraphTarget target = node();
    for (const char* w : {"A", "B", "C"}) declare(w, [&](PassBuilder& b) { b.write(target, {}); });
    declare("Z", [&](PassBuilder& b) { b.read(target); });
    const Names sorted = order();
    ASSERT_EQ(sorted.size(), 4u);
    // "Z" is last by name, so only the edges to the three writers can bring it to the front. The
    // order among A, B and C is left open.
    EXPECT_EQ(sorted.front(), "Z");
    EXPECT_TRUE(cap.contains("Condition 1 for", spdlog::level::debug));
}

TEST_F(PassOrdering, CyclesAreRefused) {
    const RenderGraphTarget target = node();
    // One pass that both reads and writes a node orders itself before itself.
    declare("Self", [&](PassBuilder& b) {
        b.write(target, {});
        b.read(target);
    });
    EXPECT_THROW(order(), boost::not_a_dag);
    // A failed sort leaves an empty order behind, not a partial one.
    EXPECT_TRUE(assembler.order->empty());
}

TEST_F(PassOrdering, AReadOfItsOwnAttachmentsIsACycle) {
    // The pass is both producer and reader of the node, so the producer-first rule gives it an
    // edge to itself.
    declare("Own", [&](PassBuilder& b) { b.read(attachments(b, 1)); });
    EXPECT_THROW(order(), boost::not_a_dag);
}

TEST_F(PassOrdering, AnOppositeOrderFromTwoNodesIsACycle) {
    const RenderGraphTarget n1 = node();
    const RenderGraphTarget n2 = node();
    // On `n1` P writes first and Q reads later, so Q must lead; on `n2` Q writes first and P reads
    // later, so P must lead. Each node alone could be sorted, and only both together close the
    // cycle.
    declare("P", [&](PassBuilder& b) { b.write(n1, {}); });
    declare("Q", [&](PassBuilder& b) {
        b.read(n1);      // Q before P
        b.write(n2, {});
    });
    declare("P", [&](PassBuilder& b) { b.read(n2); });  // P before Q
    EXPECT_THROW(order(), boost::not_a_dag);
}

TEST_F(PassOrdering, ManyReadersAndManyWritersAreRefused) {
    test::ScopedCapture cap("device");
    const RenderGraphTarget target = node();
    declare("A", [&](PassBuilder& b) { b.write(target, {}); });
    declare("B", [&](PassBuilder& b) { b.write(target, {}); });
    declare("C", [&](PassBuilder& b) { b.read(target); });
    declare("D", [&](PassBuilder& b) { b.read(target); });
    // `boost::not_a_dag` derives from `std::invalid_argument`, not from `std::runtime_error`, so a
    // cycle error would not be caught here. The refusal has to come from the check on two readers
    // against two writers.
    try {
        order();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Read Pass & Write Pass resources wrong config");
    }
    EXPECT_TRUE(cap.contains("Read 2 passes and Write 2 passes of resource is not valid", spdlog::level::err));
    EXPECT_TRUE(assembler.order->empty());
}

// Two transient colour textures of one description: X used by passes at positions `x`, Y by
// passes at positions `y` of the order A, B, C, D.
struct SharingCase {
    // Positions count from 0 in the order A, B, C, D, and `groups` is the expected number of
    // texture groups.
    std::vector<int> x, y;
    std::size_t groups;
};

class TransientSharing : public PassOrdering, public ::testing::WithParamInterface<SharingCase> {};

TEST_P(TransientSharing, TexturesShareWhenTheirUsesDoNotOverlap) {
    const SharingCase& c = GetParam();
    const char* names[] = {"A", "B", "C", "D"};
    RenderGraphTarget x, y;
    // A makes X and C makes Y; the other users read them. Reads never reorder here: every node
    // has its producer and no writer.
    declare("A", [&](PassBuilder& b) { x = attachments(b, 1); });
    declare("C", [&](PassBuilder& b) { y = attachments(b, 1); });
    // Positions 0 and 2 are skipped in these loops because A and C already use the textures by
    // making them; reading them as well would be a cycle.
    for (int p : c.x)
        if (p != 0) declare(names[p], [&](PassBuilder& b) { b.read(x); });
    for (int p : c.y)
        if (p != 2) declare(names[p], [&](PassBuilder& b) { b.read(y); });
    declare("B", [](PassBuilder&) {});
    declare("D", [](PassBuilder&) {});
    // The positions in the case mean something only in this order, so the group count is not
    // looked at if it differs.
    ASSERT_EQ(order(), (Names{"A", "B", "C", "D"}));
    // With X at {0, 2} and Y at {2, 3}, C uses both textures and two groups are needed. With {0}
    // and {2}, X is finished before Y begins and one group serves both.
    EXPECT_EQ(assembler.groups().size(), c.groups);
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, TransientSharing,
                         ::testing::Values(SharingCase{{0, 1}, {2, 3}, 1},  // [0, 1] and [2, 3]
                                           SharingCase{{0, 2}, {2, 3}, 2},  // both at 2
                                           SharingCase{{0}, {2}, 1}));

TEST_F(PassOrdering, ColourAndDepthNeverShareAndColourComesFirst) {
    declare("A", [&](PassBuilder& b) { attachments(b, 1, 1); });
    // A and B run one after the other, so their depth textures do not overlap in time; the sizes
    // 8x8 and 4x4 keep them in two groups.
    declare("B", [&](PassBuilder& b) { attachments(b, 0, 1, {4, 4}); });
    order();
    const auto& groups = assembler.groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].kind, AttachmentKind::color);
    EXPECT_EQ(groups[1].kind, AttachmentKind::depth);
    EXPECT_EQ(groups[2].kind, AttachmentKind::depth);
}

TEST_F(PassOrdering, AccessNumbersFollowDeclarationOrder) {
    RenderGraphTarget made;
    const RenderGraphTarget plain = node();
    declare("O", [&](PassBuilder& b) { made = attachments(b, 2, 1); });
    declare("R1", [&](PassBuilder& b) {
        b.read(made);
        b.read(plain);
    });
    declare("R2", [&](PassBuilder& b) { b.read(made); });
    declare("W", [&](PassBuilder& b) {
        b.write(made, {});
        b.write(plain, {});
    });
    // Accesses are listed by first use, not by node creation: `plain` was created first, but
    // `made` was touched first, by its producer.
    ASSERT_EQ(builder.accesses.size(), 2u);
    const ResourceAccess& a = builder.accesses[0];
    EXPECT_EQ(a.producer, std::optional<std::string>("O"));
    ASSERT_EQ(a.reads.size(), 2u);
    // Numbers count per node. The producer comes ahead of number 1, so R1, R2 and W get 1, 2 and 3
    // on `made`, while on `plain` R1 and W get 0 and 1.
    EXPECT_EQ(a.reads[0].number, 1u);
    EXPECT_EQ(a.reads[1].number, 2u);
    EXPECT_EQ(a.writes.at(0).number, 3u);
    const ResourceAccess& p = builder.accesses[1];
    EXPECT_FALSE(p.producer);
    EXPECT_EQ(p.reads.at(0).number, 0u);
    EXPECT_EQ(p.writes.at(0).number, 1u);
    // Blur-style names and consecutive tokens.
    ASSERT_EQ(made.resources.size(), 3u);
    // The index in the name restarts for each kind, so the depth texture is 0 again, while the ids
    // run on over both kinds from 1 to 3.
    EXPECT_EQ(made.resources[0].name, "O_c_0");
    EXPECT_EQ(made.resources[1].name, "O_c_1");
    EXPECT_EQ(made.resources[2].name, "O_d_0");
    EXPECT_EQ(made.resources[0].id, 1u);
    EXPECT_EQ(made.depth->id, 3u);
}

TEST_F(PassOrdering, AttachmentFormatsAreChecked) {
    test::ScopedCapture cap("backend");
    IPassBuilder::AttachmentInfo info;
    info.size = {4, 4};
    info.color_format = px::D32F;
    info.color_count = 1;
    declare("C", [&](PassBuilder& b) { EXPECT_THROW(b.create_attachments(info, {}), std::invalid_argument); });
    EXPECT_TRUE(cap.contains("Pixel Type not suited for Color Attachment", spdlog::level::err));

    info.color_count = 0;  // the colour format is not looked at then
    info.depth_format = px::RGBA8;
    info.depth_count = 1;
    declare("D", [&](PassBuilder& b) { EXPECT_THROW(b.create_attachments(info, {}), std::invalid_argument); });
    EXPECT_TRUE(cap.contains("Pixel Type not suited for Depth Attachment", spdlog::level::err));

    // The depth format is still the unsuitable RGBA8, so the error expected here shows that the
    // count is refused before the format is.
    info.depth_count = 2;
    declare("E", [&](PassBuilder& b) {
        EXPECT_THROW(b.create_attachments(info, {}), excpt::InvalidConfigError);
    });
    EXPECT_TRUE(cap.contains("Depth Attachment > 1 not supported in Render Pass now", spdlog::level::err));
}

TEST_F(PassOrdering, ListReadsCollectTokensAndTheLastWriteFlagsWin) {
    RenderGraphTarget made;
    declare("O", [&](PassBuilder& b) { made = attachments(b, 1); });
    RenderGraphResource both;
    IPassBuilder::WriteFlags second;
    second.clear_depth = 0.5;
    declare("R", [&](PassBuilder& b) {
        // Naming a target twice is not reduced to one: both entries carry the same resource id and
        // both count as reads, while the combined result gets an id of its own.
        both = b.read({made, made});
        IPassBuilder::WriteFlags first;
        first.clear_color = std::array<float, 4>{1, 0, 0, 1};
        b.write(made, first);
        b.write(made, second);
    });
    ASSERT_EQ(both.resources.size(), 2u);
    EXPECT_EQ(both.resources[1].id, made.resources[0].id);
    EXPECT_NE(both.id, made.id);
    EXPECT_EQ(builder.accesses[0].reads.size(), 2u);
    // The flags are stored on the pass and replaced as a whole, not merged, so the clear colour of
    // the first write is gone.
    EXPECT_FALSE(passes.at("R").flags.clear_color);
    EXPECT_EQ(passes.at("R").flags.clear_depth, 0.5);
}

}  // namespace
}  // namespace velmar::backend
