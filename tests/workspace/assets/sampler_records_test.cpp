/*
 * Checks the sampler table: a count line, one 48-byte record for each sampler, and an end line.
 * written() turns a store into bytes and read_into() fills a store from bytes, making its handles
 * through a numbering factory. The tests cover exact bytes, order, empty tables and damaged input.
 */
#include "workspace/assets/sampler_records.hpp"

#include "workspace/fake_sampler.hpp"
#include "workspace/assets/dev_obj_stores.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace velmar::workspace {
namespace {

SamplerFactory fake_sampler_factory() {
    // The counter lives in the lambda, hence mutable: handles made by one factory get ids 1, 2, 3
    // and so on, and a new factory starts again at 1.
    return [next = std::uint32_t{1}](const backend::SamplerDesc& desc) mutable -> SamplerHandle {
        return std::make_shared<test::FakeSampler>(desc, next++);
    };
}

std::string written(vosk::SamplerStore& store) {
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    write_sampler_records(store, *out);
    return text.str();
}

void read_into(vosk::SamplerStore& store, const std::string& text) {
    std::istringstream stream(text);
    auto in = utils::reader::make_input_stream(stream);
    read_sampler_records(store, *in, fake_sampler_factory());
}

TEST(SamplerRecords, GoldenBytesAndRoundTripInOrder) {
    vosk::SamplerStore store(nullptr);
    backend::SamplerDesc first;
    backend::SamplerDesc second{0, 0, 1, 2, 3, 4, 0.5f, 8.f, -1.f, 7};
    store.add(std::make_shared<test::FakeSampler>(first, 5));
    store.add(std::make_shared<test::FakeSampler>(second, 6));
    const auto text = written(store);

    std::string expected = "Begin_Samplers;count=2\n";
    for (const auto& desc : {first, second}) {
        // The array is zeroed first, so any bytes of the 48 that the description does not fill are
        // expected to be zero.
        std::array<char, 48> record{};
        std::memcpy(record.data(), &desc, sizeof(desc));
        expected.append(record.data(), record.size());
    }
    expected += "End_Samplers\n";
    EXPECT_EQ(text, expected);

    vosk::SamplerStore back(nullptr);
    read_into(back, text);
    ASSERT_EQ(back.size(), 2U);
    EXPECT_EQ(back.get(0)->desc(), first);
    EXPECT_EQ(back.get(1)->desc(), second);
}

TEST(SamplerRecords, EmptyTableAndMissingBody) {
    vosk::SamplerStore store(nullptr);
    EXPECT_EQ(written(store), "Begin_Samplers;count=0\nEnd_Samplers\n");
    read_into(store, "Begin_Samplers;count=0\nEnd_Samplers\n");
    // A first line other than Begin_Samplers means that there is no table: nothing is added and
    // nothing is thrown.
    read_into(store, "Sampler_Table_End\n");
    EXPECT_EQ(store.size(), 0U);
}

TEST(SamplerRecords, CorruptTablesFail) {
    const std::string record(48, '\0');
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // For the count of 2, the second record swallows the 13 bytes of the end line and 35 of the 40
    // x characters. The read thus succeeds, and the five left over fail as the end line; without
    // the padding the case would end in Unexpected End of Data. 99999999999 * 48 still fits in 64
    // bits and runs out of data, while 999999999999999999 * 48 does not fit. The two range cases
    // replace one byte each, so the record stays 48 bytes long and the end line still matches.
    const std::vector<Case> cases{
        {"no count", "Begin_Samplers;n=1\n" + record + "End_Samplers\n", "Key Value Not Found count"},
        {"negative count", "Begin_Samplers;count=-1\nEnd_Samplers\n", "Negative Value count"},
        {"huge count", "Begin_Samplers;count=99999999999\n" + record + "End_Samplers\n", "Unexpected End of Data"},
        {"overflowing count", "Begin_Samplers;count=999999999999999999\n", "Block Size Too Large"},
        {"count too large", "Begin_Samplers;count=2\n" + record + "End_Samplers\n" + std::string(40, 'x'),
         "Error in Reading Samplers"},
        {"wrong end line", "Begin_Samplers;count=1\n" + record + "End\n", "Error in Reading Samplers"},
        {"filter out of range", "Begin_Samplers;count=1\n\x02" + record.substr(1) + "End_Samplers\n",
         "Sampler Value Out of Range"},
        {"address mode out of range", "Begin_Samplers;count=1\n" + record.substr(0, 20) + "\x05" + record.substr(21) +
         "End_Samplers\n", "Sampler Value Out of Range"},
    };
    for (const auto& c : cases) {
        // A new store for each case keeps samplers of an earlier one out.
        vosk::SamplerStore store(nullptr);
        try {
            read_into(store, c.text);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

}  // namespace
}  // namespace velmar::workspace
