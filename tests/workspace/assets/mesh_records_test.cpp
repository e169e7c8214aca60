/*
 * Checks that a mesh survives being written as a text record with binary blocks and read back, and
 * that damaged records fail with a fixed message. The tests fill an in-memory mesh, turn it into
 * bytes with written(), and compare these with a literal or hand them to read_back(). read_back()
 * takes the Begin_Mesh line itself before it calls the reader, which goes on from the line after
 * it.
 */
#include "workspace/assets/mesh_records.hpp"

#include "fake_mesh.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace velmar::workspace {
namespace {

using backend::Mesh;

// The factory is given only the draw mode, so the lists, name and dynamic flag of a mesh read back
// can come only from the record.
MeshFactory fake_mesh_factory() {
    return [](const Mesh::DrawMode& mode) { return std::make_shared<test::FakeMesh>(mode); };
}

// The size is needed because the data holds zero bytes, at which a string built from the pointer
// alone would end.
std::string bytes_of(const void* data, std::size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

MeshHandle read_back(const std::string& text) {
    std::istringstream stream(text);
    auto in = utils::reader::make_input_stream(stream);
    // Searching backwards from position 0 makes this a prefix test, so the index after Begin_Mesh
    // is not checked. The call inside the check also consumes the line, which read_mesh_record
    // must not see.
    EXPECT_EQ(in->read_line().rfind("Begin_Mesh", 0), 0U);
    return read_mesh_record(*in, fake_mesh_factory());
}

std::string written(const MeshHandle& mesh, std::uint32_t index = 0) {
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    write_mesh_record(mesh, index, *out);
    return text.str();
}

TEST(MeshRecords, GoldenBytesOfVerticesAndIndices) {
    auto mesh = std::make_shared<test::FakeMesh>(Mesh::Triangles);
    mesh->mesh()->name = "tri";
    const std::vector<backend::Float3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<backend::Triangle> faces{{0, 1, 2}};
    backend::set_mesh_vertices(*mesh, vertices);
    backend::set_mesh_indices(*mesh, faces);

    // Three vertices of three 4-byte floats give 3 * 12 = 36 bytes, and one triangle of three
    // 4-byte indices gives 12.
    const std::string expected = "Begin_Mesh 3\nDynamic_Mesh=0;Draw_Mode=triangles;Name=tri;\n"
                                 "Data=Vertices;Count=3;Element_Size=12\nBegin(" +
                                 bytes_of(vertices.data(), 36) +
                                 ")End\nData=Indices;Count=1;Element_Size=12\nBegin(" +
                                 bytes_of(faces.data(), 12) + ")End\nEnd_Mesh\n";
    EXPECT_EQ(written(mesh, 3), expected);
}

TEST(MeshRecords, RoundTripKeepsListsNameFlagAndDrawMode) {
    const std::vector<Mesh::DrawMode> modes{Mesh::Triangles, Mesh::Lines, Mesh::Patch{}};
    for (const auto& mode : modes) {
        auto mesh = std::make_shared<test::FakeMesh>(mode);
        // The '=' signs in this entry, Name=with=equals and spaces, check that only the first one
        // ends the key.
        mesh->mesh()->name = "with=equals and spaces";
        mesh->set_dynamic();
        backend::set_mesh_vertices(*mesh, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        backend::set_mesh_colors(*mesh, {{0.5f, 0.5f, 0.5f}, {1, 1, 1}, {0, 0, 0}});
        backend::set_mesh_tex_coords(*mesh, {{0, 1}, {1, 0}, {0.5f, 0.5f}});
        backend::set_mesh_indices(*mesh, {{0, 1, 2}, {2, 1, 0}});
        const auto text = written(mesh);

        const auto back = read_back(text);
        // index() tells which alternative the variant holds. Values are compared only for the
        // standard modes; for Patch the alternative is enough here.
        EXPECT_EQ(back->draw_mode().index(), mode.index());
        if (std::holds_alternative<Mesh::draw_mode_std>(mode)) {
            EXPECT_EQ(std::get<Mesh::draw_mode_std>(back->draw_mode()), std::get<Mesh::draw_mode_std>(mode));
        }
        EXPECT_TRUE(back->is_dynamic());
        EXPECT_EQ(back->mesh()->name, "with=equals and spaces");
        // Texture coordinates are the only list read out directly; the others are covered by the
        // byte comparison below.
        std::vector<backend::Float2> uv;
        backend::get_mesh_tex_coords(*back, uv);
        EXPECT_EQ(uv, (std::vector<backend::Float2>{{0, 1}, {1, 0}, {0.5f, 0.5f}}));
        // Writing the read mesh again gives the same bytes.
        EXPECT_EQ(written(back), text);
    }
}

TEST(MeshRecords, ReaderDefaultsAndLenientBlocks) {
    // The same 12 bytes serve as three 4-byte Weights and as one vertex. The reader must skip
    // exactly 3 * 4 bytes of the unknown block, or it would look for the Vertices line in the
    // wrong place.
    const float one[3] = {1, 2, 3};
    // No Dynamic_Mesh: an unnamed static mesh; an unknown block, of any element size, is dropped.
    const std::string text = "Begin_Mesh 0\nName=ignored;\n"
                             "Data=Weights;Count=3;Element_Size=4\nBegin(" + bytes_of(one, 12) + ")End\n"
                             "Data=Vertices;Count=1;Element_Size=12\nBegin(" + bytes_of(one, 12) + ")End\n"
                             "End_Mesh\n";
    const auto mesh = read_back(text);
    EXPECT_FALSE(mesh->is_dynamic());
    // Without Dynamic_Mesh the given name is dropped and a missing Draw_Mode is accepted. With
    // that key present both become required, as the corrupt cases show.
    EXPECT_EQ(mesh->mesh()->name, "");
    std::vector<backend::Float3> vertices;
    backend::get_mesh_vertices(*mesh, vertices);
    EXPECT_EQ(vertices, (std::vector<backend::Float3>{{1, 2, 3}}));
}

TEST(MeshRecords, WriterRejectsOtherTopologies) {
    // The cast builds a standard draw mode that is neither Triangles nor Lines, for which the
    // writer must throw.
    auto mesh = std::make_shared<test::FakeMesh>(static_cast<Mesh::draw_mode_std>(5));
    EXPECT_THROW(written(mesh), std::invalid_argument);
}

TEST(MeshRecords, CorruptRecordsFailWithMessage) {
    const float vertex[3] = {1, 2, 3};
    // With a single vertex the only valid index is 0, so the 1 is the first value out of range.
    const std::uint32_t face[3] = {0, 0, 1};
    const std::string header = "Begin_Mesh 0\nDynamic_Mesh=0;Draw_Mode=triangles;Name=m;\n";
    const std::string vertices = "Data=Vertices;Count=1;Element_Size=12\nBegin(" + bytes_of(vertex, 12) + ")End\n";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // The size cases fail in different ways: 999999999999 * 12 fits in 64 bits, so the read runs
    // into the end of the stream, while 9223372036854775807 * 12 does not fit and is refused as a
    // size. An Element_Size of 0 makes the product 0 for every count, so the product alone can't
    // reveal it. XXXXXX is as long as Begin( and catches a reader that skips the marker without
    // comparing it.
    const std::vector<Case> cases{
        {"no draw mode", "Begin_Mesh 0\nDynamic_Mesh=1;Name=m;\nEnd_Mesh\n", "Key Value Not Found Draw_Mode"},
        {"no name", "Begin_Mesh 0\nDynamic_Mesh=1;Draw_Mode=line;\nEnd_Mesh\n", "Key Value Not Found Name"},
        {"no count", header + "Data=Vertices;Element_Size=12\nBegin()End\nEnd_Mesh\n", "Key Value Not Found Count"},
        {"negative count", header + "Data=Vertices;Count=-5;Element_Size=12\nBegin()End\n", "Negative Value Count"},
        {"huge count", header + "Data=Vertices;Count=999999999999;Element_Size=12\nBegin(abc", "Unexpected End of Data"},
        {"overflowing size", header + "Data=Vertices;Count=9223372036854775807;Element_Size=12\nBegin(",
         "Block Size Too Large"},
        {"zero element size", header + "Data=Vertices;Count=99999999999;Element_Size=0\nBegin()End\n",
         "Error in Reading Points "},
        // Elements of another size would be zero-filled or cut.
        {"short element size", header + "Data=Vertices;Count=2;Element_Size=4\nBegin(" + bytes_of(vertex, 8) + ")End\n",
         "Element_Size 4 Not Valid for Vertices"},
        {"wide element size", header + "Data=TexCoords;Count=1;Element_Size=12\nBegin(" + bytes_of(vertex, 12) +
         ")End\n", "Element_Size 12 Not Valid for TexCoords"},
        {"count without data", header + "Data=Vertices;Count=99999999999;Element_Size=12\nXXXXXX\nEnd_Mesh\n",
         "Error in Reading Points "},
        {"no end marker", header + "Data=Vertices;Count=1;Element_Size=12\nBegin(" + bytes_of(vertex, 12) + ")Ed\n",
         "Error in Reading Points "},
        {"truncated block", header + "Data=Vertices;Count=1;Element_Size=12\nBegin(" + bytes_of(vertex, 5),
         "Unexpected End of Data"},
        {"truncated record", header + vertices, "Unexpected End of Data"},
        {"index out of range",
         header + vertices + "Data=Indices;Count=1;Element_Size=12\nBegin(" + bytes_of(face, 12) + ")End\nEnd_Mesh\n",
         "Mesh Index Out of Range"},
    };
    for (const auto& c : cases) {
        try {
            read_back(c.text);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::exception& e) {
            // The whole message is compared, trailing space included, so a case can't pass by
            // failing for another reason.
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

TEST(MeshRecords, StoreWritesOneRecordPerMeshInOrder) {
    struct Store final : UniqueIndexStore<MeshHandle> {
        // Going through uint32_t keeps a negative id from being sign-extended into the 64-bit key.
        std::uint64_t key_of(const MeshHandle& item) const override { return static_cast<std::uint32_t>(item->id()); }
    } store;
    // Ids 4 and 9 differ from the positions 0 and 1, which shows that Begin_Mesh carries the place
    // in the store and not the id.
    store.add(std::make_shared<test::FakeMesh>(Mesh::Triangles, 4));
    store.add(std::make_shared<test::FakeMesh>(Mesh::Lines, 9));
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    write_mesh_records(store, *out);
    EXPECT_EQ(text.str(),
              "Begin_Mesh 0\nDynamic_Mesh=0;Draw_Mode=triangles;Name=;\nEnd_Mesh\n"
              "Begin_Mesh 1\nDynamic_Mesh=0;Draw_Mode=line;Name=;\nEnd_Mesh\n");
}

}  // namespace
}  // namespace velmar::workspace
