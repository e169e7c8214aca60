// The sub-group stream over real device objects: what a round trip keeps, the exact bytes of the
// frame and tables, and how truncated or corrupt streams are refused.
#include "engine/components/light_component.hpp"
#include "model_io/sub_groups/sub_group_object_tables.hpp"
#include "support/capture_sink.hpp"
#include "workspace/json/image_meta_record.hpp"
#include "sub_group_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace velmar::vosk::test {
namespace {

using engine::IGameObject;

// Copies the positions out of the mesh, so that two meshes with different ids can be compared by
// content.
std::vector<backend::Float3> vertices_of(backend::MeshWrapper& mesh) {
    std::vector<backend::Float3> values;
    backend::get_mesh_vertices(mesh, values);
    return values;
}

std::vector<backend::Triangle> indices_of(backend::MeshWrapper& mesh) {
    std::vector<backend::Triangle> values;
    backend::get_mesh_indices(mesh, values);
    return values;
}

// Changes the first match only. A pattern that is not there fails the test and prints itself, so a
// case cannot pass unnoticed on text that was never altered. The two strings may differ in length;
// a Size field before them is not adjusted.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Object ids follow collection order: "Holder" is 0 and "Leaf" is 1. Resources are compared by
// content with the source, and by identity among the objects that were read, which shows that
// sharing survives.
TEST_F(SubGroupTest, RoundTripKeepsObjectsHierarchyComponentsAndResources) {
    build_group();
    const auto text = written({parent});
    const auto stores = read_back(text);

    ASSERT_EQ(stores.objects->count(), 2u);
    const auto holder = stores.objects->at(0);
    const auto leaf = stores.objects->at(1);
    EXPECT_EQ(holder->name(), "Holder");
    EXPECT_EQ(leaf->name(), "Leaf");
    EXPECT_TRUE(holder->parent().expired());
    EXPECT_EQ(leaf->parent().lock(), holder);

    // The light has no serializer: it is left out, and the references after it still land right.
    EXPECT_FALSE(holder->get_component(typeid(engine::LightComponent)));
    const auto t = first<engine::TranslationComponent>(*holder);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->translate, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(t->rotate, glm::vec3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(first<engine::TranslationComponent>(*leaf)->scale, glm::vec3(2.0f));
    ASSERT_TRUE(first<engine::GraphicsComponent>(*holder));
    EXPECT_FALSE(first<engine::GraphicsComponent>(*holder)->enabled());
    // "Leaf" never had a graphics component, and reading must not supply a default one.
    EXPECT_FALSE(first<engine::GraphicsComponent>(*leaf));

    // One mesh, one material, one texture, one sampler, shared by both objects.
    ASSERT_EQ(stores.meshes->count(), 1u);
    const auto read_mesh = stores.meshes->at(0);
    // A different id shows that a new mesh was built from the stream, not that the source mesh was
    // found again.
    EXPECT_NE(read_mesh->id(), mesh->id());
    EXPECT_EQ(read_mesh->mesh()->name, "Tri");
    EXPECT_EQ(vertices_of(*read_mesh), vertices_of(*mesh));
    EXPECT_EQ(indices_of(*read_mesh), indices_of(*mesh));
    EXPECT_EQ(first<engine::MeshComponent>(*holder)->meshes->at(0), read_mesh);
    EXPECT_EQ(first<engine::MeshComponent>(*leaf)->meshes->at(0), read_mesh);

    ASSERT_EQ(stores.materials->count(), 1u);
    const auto read_material = stores.materials->at(0);
    EXPECT_EQ(read_material->name(), "Painted_1");  // the source material still holds "Painted"
    EXPECT_EQ(read_material->get_diffuse(), material->get_diffuse());
    EXPECT_EQ(read_material->get_shininess(), 12.0f);
    EXPECT_EQ(first<engine::MaterialComponent>(*leaf)->materials.at(0).lock(), read_material);

    ASSERT_EQ(stores.textures->count(), 1u);
    const auto read_texture = stores.textures->at(0);
    EXPECT_EQ(read_material->get_diffuse_tex(), read_texture);
    EXPECT_EQ(read_texture->name(), "Checker");
    EXPECT_FALSE(read_texture->is_cube_map());
    EXPECT_EQ(read_texture->read().at(0)->data, texture->read().at(0)->data);

    ASSERT_EQ(stores.samplers->count(), 1u);
    // The sampler is attached to the texture again, as the same object that the store holds, not
    // as an equal copy.
    EXPECT_EQ(read_texture->get_sampler(), stores.samplers->at(0));
    // Starts from the source description so that the other fields must match exactly; the source
    // had a border colour of 1.
    auto expected = sampler->desc();
    expected.border_color = 3;  // border colours are not carried over
    EXPECT_EQ(stores.samplers->at(0)->desc(), expected);
}

TEST_F(SubGroupTest, ObjectsGivenBeforeTheirAncestorsStillReadBackAsAHierarchy) {
    build_group();
    // "Leaf" is given first and gets id 0, so its parent reference is to id 1, further on in the
    // table. A reader that linked parents while creating objects would look up id 1 before it
    // exists.
    const auto stores = read_back(written({child, parent}));
    ASSERT_EQ(stores.objects->count(), 2u);
    EXPECT_EQ(stores.objects->at(0)->name(), "Leaf");
    EXPECT_EQ(stores.objects->at(0)->parent().lock(), stores.objects->at(1));
}

// Pins the format itself. A round trip cannot notice a change made to writer and reader alike,
// while this text would no longer match.
TEST_F(SubGroupTest, WritesTheFrameAndTablesByteForByte) {
    auto object = scene->create_object("Tri", nullptr);
    mesh = triangle("Tri");
    add<engine::MeshComponent>(*object)->meshes->push_back(mesh);

    // Nine floats are 36 bytes, which is Count=3 times Element_Size=12. The six coordinate floats
    // give 3 * 8 = 24 bytes, and the three indices form one element of 12.
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uvs[] = {0, 0, 1, 0, 0, 1};
    const std::uint32_t indices[] = {0, 1, 2};
    std::string expected =
        "\nVelmar_SubGroup;Spec Version=0.0.1\n"
        "Mesh_Table;Version=0.0.1\n"
        "Begin_Mesh 0\n"
        "Dynamic_Mesh=0;Draw_Mode=triangles;Name=Tri;\n"
        "Data=Vertices;Count=3;Element_Size=12\nBegin(";
    // Appended with an explicit length, because the raw floats contain zero bytes that would end a
    // C string early.
    expected.append(reinterpret_cast<const char*>(vertices), sizeof(vertices));
    expected += ")End\nData=TexCoords;Count=3;Element_Size=8\nBegin(";
    expected.append(reinterpret_cast<const char*>(uvs), sizeof(uvs));
    expected += ")End\nData=Indices;Count=1;Element_Size=12\nBegin(";
    expected.append(reinterpret_cast<const char*>(indices), sizeof(indices));
    // Tables without content are still written, in the same order. Size counts the JSON text
    // alone: 4 for null, 53 for the components and 42 for the objects. No line feed follows the
    // JSON, so each end marker starts right after its last byte.
    expected +=
        ")End\nEnd_Mesh\n"
        "Mesh_Table_End\n"
        "Texture_Table;Version=0.0.1\nTexture_Table_End\n"
        "Sampler_Table;Version=0.0.1\nBegin_Samplers;count=0\nEnd_Samplers\nSampler_Table_End\n"
        "Material_Table;Version=0.0.1\nSize=4\nnullEnd_Materials\nMaterial_Table_End\n"
        "Components_Table;Version=0.0.1\n"
        "Size=53\n{\"Components\":[{\"data\":{\"meshes\":[0]},\"key\":\"Mesh\"}]}End_Components\n"
        "Components_Table_End\n"
        "Objs_Table;Version=0.0.1\n"
        "Size=42\n{\"objs\":[{\"components\":[0],\"name\":\"Tri\"}]}End_Objs\n"
        "Objs_Table_End\n";
    EXPECT_EQ(written({object}), expected);
}

TEST_F(SubGroupTest, TextureAndSamplerRecordsHoldTheirFixedLayouts) {
    build_group();
    const auto text = written({parent});
    const auto begin = text.find("Begin_Texture 0\nName=Checker\n");
    ASSERT_NE(begin, std::string::npos);
    const auto header = text.data() + begin + std::strlen("Begin_Texture 0\nName=Checker\n");
    std::uint32_t words[3];
    // Copied out, since the record starts wherever the text before it ends and need not be aligned
    // for a 32-bit read.
    std::memcpy(words, header, sizeof(words));
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);  // not a cube map
    EXPECT_EQ(words[2], 0u);
    std::uint64_t width, view_size;
    std::uint32_t views;
    // Offsets count from the end of the name line: the image's meta data starts at 16, the byte
    // size of a view is at 264 and the number of views at 272.
    std::memcpy(&width, header + 16, 8);
    std::memcpy(&view_size, header + 264, 8);
    std::memcpy(&views, header + 272, 4);
    EXPECT_EQ(width, 2u);
    // 2 * 2 texels of 4 bytes each.
    EXPECT_EQ(view_size, 16u);
    EXPECT_EQ(views, 1u);
    // The pixels begin at 276, directly after the view count, and take 16 bytes. The end marker
    // must follow at once, which also shows that nothing is stored after the last view.
    EXPECT_EQ(std::string(header + 276 + 16, 13), "\nEnd_Texture\n");

    const auto samplers = text.find("Begin_Samplers;count=1\n");
    ASSERT_NE(samplers, std::string::npos);
    const auto record = text.data() + samplers + std::strlen("Begin_Samplers;count=1\n");
    const auto desc = sampler->desc();
    // The description is stored as its raw memory, so changing the fields of `SamplerDesc` changes
    // the stream format too.
    EXPECT_EQ(std::memcmp(record, &desc, sizeof(desc)), 0);
    // One sampler record takes 48 bytes: the description, with the last eight bytes, from offset
    // 40, zero.
    EXPECT_EQ(std::string(record + 40, 8), std::string(8, '\0'));
    EXPECT_EQ(std::string(record + 48, 13), "End_Samplers\n");
}

TEST_F(SubGroupTest, MaterialTableListsItsKeysInOrderAndUsesStoreIds) {
    build_group();
    auto plain = backend().material_manager().create_material("default", "Plain").lock();
    sub_group::SubGroupStores stores;
    // The order of adding sets the ids: "Plain" is material 0 and "Painted" is material 1, while
    // the texture and the sampler are each 0 in their own stores.
    stores.materials->add(plain);
    stores.materials->add(material);
    stores.textures->add(texture);
    stores.samplers->add(sampler);
    StringOutput out;
    sub_group::write_material_table(*stores.materials, *stores.textures, *stores.samplers, out);
    const auto text = out.text();
    const auto json_start = text.find('\n') + 1;
    // The first line is the size and the last 14 characters are "End_Materials" with its line
    // feed; what lies between is the JSON. The table's own header and end lines are not part of
    // this call's output.
    const auto document = nlohmann::json::parse(text.substr(json_start, text.size() - json_start - 14));
    EXPECT_EQ(text.substr(text.size() - 14), "End_Materials\n");
    // A material with nothing set lists no textures or colours, just these four keys, in sorted
    // order.
    EXPECT_EQ(document["materials"][0].dump(),
              R"({"AlphaDiscard":"OFF","Name":"Plain","Transparency":"OFF","Type":"default"})");
    EXPECT_EQ(document["materials"][1]["Diffuse_tex"], 0);
    EXPECT_EQ(document["materials"][1]["Diffuse_sampler"], 0);
    // The key is spelled this way in the stream, so correcting the spelling would change the
    // format.
    EXPECT_EQ(document["materials"][1]["Shineness"], 12.0);
}

TEST_F(SubGroupTest, LenientFramesStillRead) {
    build_group();
    const auto text = written({parent});
    const auto magic_at = text.find("Velmar_SubGroup;");
    const auto after_version = text.find('\n', magic_at) + 1;
    // Everything after the first header line, beginning with the mesh table, so that cases can put
    // another header in front of it.
    const std::string body = text.substr(after_version);
    struct Case {
        const char* what;
        std::string text;
    };
    // The reader looks for the magic line by line. It accepts a missing blank line, any text
    // before or after the group, and a header with another version or none at all.
    const Case cases[] = {
        {"no empty first line", text.substr(1)},
        {"another version", "\nVelmar_SubGroup;Spec Version=9.9.9\n" + body},
        {"bare magic", "Velmar_SubGroup\n" + body},
        {"lines around", "junk\nmore junk\n" + text + "trailing\nlines\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stores = read_back(c.text);
        EXPECT_EQ(stores.objects->count(), 2u);
        EXPECT_EQ(stores.meshes->count(), 1u);
    }
}

TEST_F(SubGroupTest, StreamsOutOfStepReadNothingWithoutError) {
    build_group();
    const auto text = written({parent});
    std::string crlf;
    // Converts each line feed byte in the text, those inside binary blocks included.
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        const char* what;
        std::string text;
    };
    // The version of a table is checked, unlike the version in the header. When the mesh table
    // does not match, the later tables are not read either, although they are intact.
    const Case cases[] = {
        {"no magic", replaced(text, "Velmar_SubGroup", "Velmar_Subgroup")},
        {"mesh table of another version", replaced(text, "Mesh_Table;Version=0.0.1", "Mesh_Table;Version=0.0.2")},
        // A carriage return stays part of each line, so no header matches.
        {"CRLF line ends", crlf},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stores = read_back(c.text);
        EXPECT_EQ(stores.objects->count(), 0u);
        EXPECT_EQ(stores.meshes->count(), 0u);
        EXPECT_EQ(stores.materials->count(), 0u);
        // The scene is checked as well as the stores: no object may have been created on the way
        // to giving up.
        EXPECT_TRUE(fresh->objects().empty());
    }
}

TEST_F(SubGroupTest, TwoSubGroupsInOneStreamFillOneSetOfStores) {
    build_group();
    const auto text = written({parent});
    // After the first group the reader goes on looking for another magic line, and adds what it
    // finds to the same stores: two objects and one mesh each time.
    const auto stores = read_back(text + text);
    EXPECT_EQ(stores.objects->count(), 4u);
    EXPECT_EQ(stores.meshes->count(), 2u);
    // The second group's ids start again at 0, so its references point into the first group.
    EXPECT_EQ(first<engine::MeshComponent>(*stores.objects->at(2))->meshes->at(0), stores.meshes->at(0));
}

TEST_F(SubGroupTest, GroupsWithoutComponentsOrObjectsReadBack) {
    // Even an empty list of objects gives a complete stream, with null in place of the JSON.
    const auto text = written({});
    EXPECT_NE(text.find("Components_Table;Version=0.0.1\nSize=4\nnullEnd_Components\n"), std::string::npos);
    EXPECT_NE(text.find("Objs_Table;Version=0.0.1\nSize=4\nnullEnd_Objs\n"), std::string::npos);
    EXPECT_EQ(read_back(text).objects->count(), 0u);

    const auto bare = scene->create_object("Bare", nullptr);
    const auto stores = read_back(written({bare}));
    ASSERT_EQ(stores.objects->count(), 1u);
    EXPECT_EQ(stores.objects->at(0)->name(), "Bare");
    EXPECT_TRUE(stores.objects->at(0)->components().empty());

    try {
        // The end marker is part of the pattern because the material and object tables hold a null
        // of the same size. The new Size=1 matches the single character 7, so the size is right
        // and the error comes from the JSON type.
        read_back(replaced(text, "Size=4\nnullEnd_Components", "Size=1\n7End_Components"));
        ADD_FAILURE() << "read a number as the components";
    } catch (const nlohmann::json::type_error& e) {
        EXPECT_STREQ(e.what(), "[json.exception.type_error.304] cannot use at() with number");
    }
}

// Swaps the JSON block that ends at `end` for another and writes its correct size, so a test
// reaches the checks on content and not those on length. Searching backwards from the marker finds
// the nearest "Size=", which belongs to that block. A marker that is not in the text makes
// `substr` throw.
std::string with_size(const std::string& text, const std::string& end, const std::string& json) {
    const auto end_at = text.find(end);
    const auto size_at = text.rfind("Size=", end_at);
    return text.substr(0, size_at) + "Size=" + std::to_string(json.size()) + "\n" + json + text.substr(end_at);
}

TEST_F(SubGroupTest, CorruptStreamsFailWithTheirReasons) {
    build_group();
    const auto text = written({parent});
    const auto objs = [&](const std::string& json) { return with_size(text, "End_Objs", json); };
    // Ends just where the binary indices begin, so the four bytes appended to it below are the
    // first index.
    const std::string indices_line = "Data=Indices;Count=1;Element_Size=12\nBegin(";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // Most cases make a single change to a valid stream. "Size=99" lands in front of the digits
    // already there, so 42 would become 9942. Index 7 is past the three vertices. Two texture
    // coordinates of 12 bytes take the same 24 bytes as three of 8, so the byte total cannot
    // reveal the change and the element size itself has to be checked. Binary patterns give their
    // length explicitly because they contain zero bytes.
    const Case cases[] = {
        {"points not closed", replaced(text, ")End\nData=TexCoords", ")Emd\nData=TexCoords"),
         "Error in Reading Points "},
        {"samplers not closed", replaced(text, "End_Samplers\n", "End_SamplersX\n"), "Error in Reading Samplers"},
        {"no sampler count", replaced(text, "Begin_Samplers;count=1", "Begin_Samplers;cnt=1"),
         "Key Value Not Found count"},
        {"mesh without name", replaced(text, ";Name=Tri;", ";Nam=Tri;"), "Key Value Not Found Name"},
        {"no size", replaced(text, "Material_Table;Version=0.0.1\nSize=", "Material_Table;Version=0.0.1\nSise="),
         "Key Value Not Found Size"},
        {"size beyond the data", replaced(text, "Objs_Table;Version=0.0.1\nSize=", "Objs_Table;Version=0.0.1\nSize=99"),
         "Unexpected End of Data"},
        {"huge sampler count", replaced(text, "Begin_Samplers;count=1", "Begin_Samplers;count=99999999999999"),
         "Unexpected End of Data"},
        {"index past the vertices",
         replaced(text, indices_line + std::string(4, '\0'), indices_line + std::string("\x07\0\0\0", 4)),
         "Mesh Index Out of Range"},
        {"unknown component id", objs(R"({"objs":[{"components":[40],"name":"A"}]})"), "invalid map<K, T> key"},
        {"unknown parent", objs(R"({"objs":[{"name":"A","parent":5}]})"), "invalid map<K, T> key"},
        {"parent of another type", objs(R"({"objs":[{"name":"A","parent":"0"}]})"),
         "[json.exception.type_error.302] type must be number, but is string"},
        {"name of another type", objs(R"({"objs":[{"name":3}]})"),
         "[json.exception.type_error.302] type must be string, but is number"},
        {"material texture outside the store",
         with_size(text, "End_Materials", R"({"materials":[{"Diffuse_tex":9,"Name":"M","Type":"default"}]})"),
         "invalid map<K, T> key"},
        {"colour without alpha",
         with_size(text, "End_Materials",
                   R"({"materials":[{"Ambient":{"B":1,"G":1,"R":1},"Name":"M","Type":"default"}]})"),
         "[json.exception.out_of_range.403] key 'A' not found"},
        {"component without key", with_size(text, "End_Components", R"({"Components":[{"data":null}]})"),
         "[json.exception.out_of_range.403] key 'key' not found"},
        // A count of one-byte elements would be read as 12-byte vertices, zero-filled.
        {"element size other than the array's",
         replaced(text, "Data=Vertices;Count=3;Element_Size=12", "Data=Vertices;Count=3;Element_Size=1"),
         "Element_Size 1 Not Valid for Vertices"},
        {"texture coordinates as wide as vertices",
         replaced(text, "Data=TexCoords;Count=3;Element_Size=8", "Data=TexCoords;Count=2;Element_Size=12"),
         "Element_Size 12 Not Valid for TexCoords"},
        {"sampler filter out of range",
         replaced(text, "Begin_Samplers;count=1\n" + std::string(4, '\0'),
                  "Begin_Samplers;count=1\n" + std::string("\x07\0\0\0", 4)),
         "Sampler Value Out of Range"},
        {"sampler address mode out of range",
         replaced(text, "Begin_Samplers;count=1\n" + std::string("\0\0\0\0\x01\0\0\0\0\0\0\0\x02", 13),
                  "Begin_Samplers;count=1\n" + std::string("\0\0\0\0\x01\0\0\0\0\0\0\0\x05", 13)),
         "Sampler Value Out of Range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read_back(c.text);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // The whole message is compared, including the space that ends "Error in Reading
            // Points ".
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Names are written on key/value lines: a ';' or a line feed in one is replaced, and the name reads
// back as it was written.
TEST_F(SubGroupTest, NamesThatWouldBreakTheirLinesReadBackAsWritten) {
    build_group();
    // Renamed after the group is built and before it is written; the source objects keep the
    // awkward names, and just the written text differs.
    mesh->mesh()->name = "Tri;angle\nmesh";
    texture->rename("Check;er\nboard");
    const auto text = written({parent});
    // Both characters become an underscore, one for one. A ';' would end the name early on the
    // mesh line, and a line feed would put the rest of the name on a line of its own.
    EXPECT_NE(text.find("Name=Tri_angle_mesh;\n"), std::string::npos);
    EXPECT_NE(text.find("Name=Check_er_board\n"), std::string::npos);

    const auto stores = read_back(text);
    ASSERT_EQ(stores.meshes->count(), 1u);
    EXPECT_EQ(stores.meshes->at(0)->mesh()->name, "Tri_angle_mesh");
    ASSERT_EQ(stores.textures->count(), 1u);
    EXPECT_EQ(stores.textures->at(0)->name(), "Check_er_board");
    // The object table comes last, so a full count shows the reader was still in step after both
    // names.
    EXPECT_EQ(stores.objects->count(), 2u);
}

// A stream whose device fails delivers nothing more without reaching its end: the reader must
// stop, wherever the failure comes (after the last table, inside the skip to "End_Texture", inside
// a block).
TEST_F(SubGroupTest, AStreamThatFailsBeforeItsEndStopsTheRead) {
    build_group();
    const auto text = written({parent});

    // Serves `limit` bytes, then fails every read as a device would.
    class FailingBuffer final : public std::streambuf {
    public:
        // The read area points into the member and not the parameter, which has been moved from.
        // The buffer therefore has to keep its own bytes for as long as it is read.
        explicit FailingBuffer(std::string bytes) : bytes_(std::move(bytes)) {
            setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
        }

    protected:
        // Called when the served bytes are used up. The istream catches the exception and sets
        // badbit, not eofbit, so a loop that waits for the end of the file alone would never stop.
        int_type underflow() override { throw std::ios_base::failure("device error"); }

    private:
        std::string bytes_;
    };
    // A type of its own, so that the test can tell a reader that does not stop from one that
    // refuses the stream.
    struct StillReading : std::exception {
        const char* what() const noexcept override { return "still reading after the stream failed"; }
    };
    class CountingInput final : public sub_group::StdInputStream {
    public:
        explicit CountingInput(std::istream& in) : StdInputStream(in) {}
        std::string read_line() override {
            // The small group has far fewer lines than this, so reaching the limit means the
            // reader is looping. Throwing turns an endless test into a failed one.
            if (++lines_ > 100000) throw StillReading();
            return StdInputStream::read_line();
        }

    private:
        std::size_t lines_ = 0;
    };

    // Just past the line feed that follows the pixels, so the stream fails as the reader looks for
    // the "End_Texture" line.
    const auto views_end = text.find("\nEnd_Texture\n") + 1;
    // The full text fails where the reader looks for another group, the second limit before the
    // texture's end line, and the last one halfway through the bytes.
    for (const auto limit : {text.size(), views_end, text.size() / 2}) {
        SCOPED_TRACE(limit);
        FailingBuffer buffer(text.substr(0, limit));
        std::istream stream(&buffer);
        CountingInput in(stream);
        auto serializers = sub_group::create_sub_group_serializers();
        try {
            // Returning normally and throwing are both accepted. The handler for `StillReading`
            // has to stay ahead of the general one, which would otherwise swallow it.
            sub_group::read_sub_group(in, *serializers, *fresh);
        } catch (const StillReading& e) {
            ADD_FAILURE() << e.what();
        } catch (const std::exception&) {
        }
    }
}

TEST_F(SubGroupTest, AForgedViewCountOfEmptyViewsEndsAtOnce) {
    // An image of 0 by 0 has views of zero bytes. Reading one uses up no data, so running out of
    // data cannot end a loop over the views.
    const auto meta = workspace::encode_image_meta(utils::ImageMetaData({0, 0}, utils::pixel::RGBA8));
    // The same layout as a written record: meta data at 16, the view size at 264 left zero, and
    // the view count following at 272.
    std::string header(272, '\0');
    std::memcpy(header.data() + 16, meta.data(), meta.size());
    // 4294967295 views, the largest count the field can hold.
    const std::uint32_t views = 0xFFFFFFFFu;
    const auto text =
        "Velmar_SubGroup;\nMesh_Table;Version=0.0.1\nMesh_Table_End\nTexture_Table;Version=0.0.1\n"
        "Begin_Texture 0\nName=Empty\n" +
        header + std::string(reinterpret_cast<const char*>(&views), 4) + "\nEnd_Texture\nTexture_Table_End\n";
    const auto start = std::chrono::steady_clock::now();
    try {
        read_back(text);
    } catch (const std::exception&) {
    }
    // The time is what is tested; whether the stream is read or refused does not matter. The
    // steady clock keeps changes to the system time out of the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SubGroupTest, EveryTruncationIsReadOrRefusedWithoutHarm) {
    build_group();
    const auto text = written({parent});
    // Cuts at 0, 5, 10 and so on, which fall in header lines, binary blocks and JSON alike. A cut
    // may leave a readable group or cause an exception; a crash, a hang or an exception of another
    // kind would fail the test.
    for (std::size_t length = 0; length < text.size(); length += 5) {
        SCOPED_TRACE(length);
        try {
            read_back(text.substr(0, length));
        } catch (const std::exception&) {
        }
    }
}

TEST_F(SubGroupTest, ComponentElementsThatFailKeepTheirPlaceAndAreLogged) {
    build_group();
    const auto text = written({parent});
    // A broken translation, a graphics switch, and a key no serializer has.
    const auto components = R"({"Components":[{"data":{"translate":1},"key":"Translation"},)"
                            R"({"data":{"Enable":true},"key":"Graphics"},{"data":null,"key":"Nobody"}]})";
    // "A" names all three components, of which just the graphics switch was read. "B" names that
    // one again, and a string where an id belongs, which is skipped.
    const auto objs = R"({"objs":[{"components":[0,1,2],"name":"A"},{"components":[1,"x"],"name":"B"}]})";
    // Must exist before the read, since the message is logged during it.
    velmar::test::ScopedCapture cap("");
    // The inner call replaces the components and the outer one the objects. Each writes the size
    // of its own block, so the order of the two does not matter.
    const auto stores = read_back(with_size(with_size(text, "End_Components", components), "End_Objs", objs));
    EXPECT_TRUE(
        cap.contains("Exception while reading Data from [json.exception.type_error.304] cannot use at() "
                     "with number Translation"));
    // The failed translation and the unknown key keep ids 0 and 2 as empty entries. Dropping them
    // would move the graphics switch from id 1 to 0, and the objects' references would point at
    // the wrong component.
    ASSERT_EQ(stores.components->count(), 3u);
    ASSERT_EQ(stores.objects->count(), 2u);
    const auto a = stores.objects->at(0);
    EXPECT_EQ(a->components().size(), 1u);
    EXPECT_TRUE(first<engine::GraphicsComponent>(*a));
    // A component named by a second object stays with the first.
    EXPECT_TRUE(stores.objects->at(1)->components().empty());
}

}  // namespace
}  // namespace velmar::vosk::test
