/*
 * Checks the helpers that take apart semicolon-separated key=value records and read the binary
 * blocks whose sizes such records give. The text tests go from splitting through pairing and
 * lookup to numbers. The block tests give the readers lengths beyond the data, which must end in
 * an exception without first allocating the claimed size.
 */
#include "workspace/json/record_fields.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <stdexcept>

namespace velmar::workspace {
namespace {

TEST(RecordFields, SplitKeepsInnerEmptyFieldsAndDropsTrailingOne) {
    const std::vector<std::string> three{"a", "", "b"};
    // The last semicolon ends field b and opens no new one, whereas the leading one in \";x\"
    // below does give an empty first field.
    EXPECT_EQ(split_semicolon_fields("a;;b;"), three);
    EXPECT_TRUE(split_semicolon_fields("").empty());
    EXPECT_EQ(split_semicolon_fields("x"), std::vector<std::string>{"x"});
    EXPECT_EQ(split_semicolon_fields(";x"), (std::vector<std::string>{"", "x"}));
}

TEST(RecordFields, PairsDropFieldsWithoutEqualsAndKeepLaterEquals) {
    const auto pairs = parse_key_values("Begin_Samplers;count=3");
    ASSERT_EQ(pairs.size(), 1U);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"count", "3"}));

    // Only the first equals sign splits a field, so the value keeps the second. An empty value
    // still makes a pair.
    const auto nested = parse_key_values("Name=a=b;Empty=");
    ASSERT_EQ(nested.size(), 2U);
    EXPECT_EQ(nested[0].second, "a=b");
    EXPECT_EQ(nested[1].second, "");
}

TEST(RecordFields, LookupTakesFirstExactKeyOrNamesTheMissingOne) {
    const auto pairs = parse_key_values("Name=first;name=lower;Name=second");
    EXPECT_EQ(find_value(pairs, "Name"), "first");
    EXPECT_EQ(find_value(pairs, "name"), "lower");
    try {
        // Nam is a prefix of Name but not equal to it, so it is not found.
        find_value(pairs, "Nam");
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Key Value Not Found Nam");
    }
}

TEST(RecordFields, NumbersReadLikeAtoiAndCountsRejectNegatives) {
    // Reading skips leading blanks, takes a sign and stops at the first character that is not a
    // digit: \"  -7x\" gives -7. Without digits the result is 0, and a value too large is clamped
    // to the limit.
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"12", 12}, {"  -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"99999999999999999999999", INT64_MAX}};
    for (const auto& [text, value] : cases) EXPECT_EQ(parse_int(text), value) << text;

    const auto pairs = parse_key_values("Count=-1;Size=5");
    EXPECT_EQ(find_count(pairs, "Size"), 5U);
    EXPECT_THROW(find_count(pairs, "Count"), std::invalid_argument);
    // Half the 64-bit range times 12 does not fit in 64 bits, so it is refused; a wrapped product
    // would pass for a small size.
    EXPECT_THROW(block_size(UINT64_MAX / 2, 12), std::invalid_argument);
    EXPECT_EQ(block_size(3, 12), 36U);
}

TEST(RecordFields, ReadExactFailsOnShortDataWithoutHugeAllocation) {
    std::istringstream text("abcdef");
    auto in = utils::reader::make_input_stream(text);
    const auto two = read_exact(*in, 2);
    ASSERT_EQ(two.size(), 2U);
    EXPECT_EQ(static_cast<char>(two[1]), 'b');
    EXPECT_TRUE(read_exact(*in, 0).empty());
    // A forged length far beyond the data fails as soon as the bytes run out.
    EXPECT_THROW(read_exact(*in, std::uint64_t{1} << 60), std::runtime_error);
}

// Elements of 1 MiB, so a block longer than what is read at once (64 MiB) stays small to test.
TEST(RecordFields, BlocksReadForOverwriteHoldTheBytesOrFailWithoutHugeAllocation) {
    using Element = std::array<std::uint8_t, std::size_t{1} << 20>;
    std::string bytes(3 * sizeof(Element), '\0');
    // The pattern repeats every 251 bytes, which does not divide 1 MiB, so elements start at
    // different points in it and a misplaced one shows.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    // The stream holds 3 elements. 65 elements are 65 MiB, just over one read, and 2^60 elements
    // are 2^80 bytes, more than 64 bits can count.
    const struct {
        const char* title;
        std::uint64_t count;
        bool read;
    } cases[] = {
        {"all the bytes", 3, true},
        {"fewer than there are", 2, true},
        {"more than there are", 4, false},
        {"longer than a read at once", 65, false},
        {"forged", std::uint64_t{1} << 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::istringstream text(bytes);
        auto in = utils::reader::make_input_stream(text);
        if (!c.read) {
            EXPECT_THROW(read_elements_for_overwrite<Element>(*in, c.count), std::runtime_error);
            continue;
        }
        const auto values = read_elements_for_overwrite<Element>(*in, c.count);
        EXPECT_EQ(std::memcmp(values.get(), bytes.data(), c.count * sizeof(Element)), 0);
    }
}

}  // namespace
}  // namespace velmar::workspace
