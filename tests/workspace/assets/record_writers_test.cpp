/*
 * Pins the exact bytes of the array writer, its failure on a bad stream, and the float-to-double
 * step of the color writer.
 */
#include "workspace/assets/record_writers.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace velmar::workspace {
namespace {

TEST(RecordWriters, Vec3ArrayGoldenBytes) {
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    write_vec3_array(*out, "Vertices", std::vector<std::array<float, 3>>{{1.f, 2.f, 3.f}, {4.f, 5.f, 6.f}});

    std::string expected = "Data=Vertices;Count=2;Element_Size=12\nBegin(";
    const float values[6] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f};
    // Appending with an explicit length keeps the zero bytes inside the floats; 2 elements of 12
    // bytes make 24.
    expected.append(reinterpret_cast<const char*>(values), sizeof(values));
    expected += ")End\n";
    EXPECT_EQ(text.str(), expected);
}

TEST(RecordWriters, EmptyArrayStillWritesBothLines) {
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    write_vec3_array(*out, "Indices", std::vector<std::array<std::uint32_t, 3>>{});
    // Element_Size stays 12 with no elements, so it can't be derived from the data.
    EXPECT_EQ(text.str(), "Data=Indices;Count=0;Element_Size=12\nBegin()End\n");
}

TEST(RecordWriters, FailedStreamIsAnError) {
    std::ostringstream text;
    // The stream is broken before the first write, so the error must come from the write call
    // itself.
    text.setstate(std::ios::badbit);
    auto out = utils::writer::make_output_stream(text);
    EXPECT_THROW(write_vec3_array(*out, "Vertices", std::vector<std::array<float, 3>>{{1, 2, 3}}),
                 std::runtime_error);
}

TEST(RecordWriters, ColorWidensEachComponentExactly) {
    nlohmann::json object = nlohmann::json::object();
    write_color_json(object, "diffuse", {0.1f, 0.5f, 1.f, 0.25f});
    // 0.1f widened to double is not the double 0.1, so the expected value is widened the same way;
    // 0.25 is exact in both types.
    EXPECT_EQ(object["diffuse"]["R"].get<double>(), static_cast<double>(0.1f));
    EXPECT_TRUE(object["diffuse"]["R"].is_number_float());
    EXPECT_EQ(object["diffuse"]["A"].get<double>(), 0.25);
    EXPECT_EQ(object["diffuse"].size(), 4U);
}

}  // namespace
}  // namespace velmar::workspace
