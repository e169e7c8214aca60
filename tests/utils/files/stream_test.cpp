/*
 * Checks the stream wrappers that read lines and fixed-size blocks and write text and bytes. The
 * input checks run through over_memory_and_file, so a string stream and a file stream must behave
 * alike. The rule they pin down is that a peek changes neither the position nor eof(), while a
 * read that runs into the end sets it. The output checks cover unchanged bytes and a false result
 * when the stream has failed.
 */
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

using namespace velmar::utils;
using velmar::test::slurp;
using velmar::test::TempDir;

namespace {

std::string text_of(gsl::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Runs a check against the same bytes held in memory and in a file.
template <class Check>
void over_memory_and_file(const std::string& bytes, Check check) {
    {
        SCOPED_TRACE("memory");
        std::istringstream in(bytes);
        auto stream = reader::make_input_stream(in);
        check(*stream);
    }
    {
        SCOPED_TRACE("file");
        TempDir dir;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the next line opens it for reading.
        std::ofstream(dir / "f", std::ios::binary) << bytes;
        std::ifstream in(dir / "f", std::ios::binary);
        auto stream = reader::make_input_stream(in);
        check(*stream);
    }
}

}  // namespace

TEST(InputStream, ReadsLines) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;  // read_line results in order
        // The value of eof() after the read of the same index. "one\ntwo" ends while "two" is
        // being read, but after "b\n" the end is not yet met, so one more read returns "" and
        // meets it.
        std::vector<bool> eof_after;
    };
    const Case cases[] = {
        {"one\ntwo", {"one", "two"}, {false, true}},
        {"a\r\nb\n", {"a\r", "b", ""}, {false, false, true}},
        {"\n\nx", {"", "", "x"}, {false, false, true}},
        {"", {""}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        over_memory_and_file(c.bytes, [&](reader::IInputStream& s) {
            for (std::size_t i = 0; i < c.lines.size(); ++i) {
                EXPECT_EQ(s.read_line(), c.lines[i]) << "line " << i;
                EXPECT_EQ(s.eof(), c.eof_after[i]) << "line " << i;
            }
        });
    }
}

TEST(InputStream, PeeksGiveWhatTheReadGives) {
    over_memory_and_file("head\r\n\x01\x02\x03\x04tail", [](reader::IInputStream& s) {
        EXPECT_EQ(s.peek_line(), "head\r");
        EXPECT_EQ(text_of(s.peek_line_bytes()), "head\r");
        // The read also consumes the "\n" it does not return; otherwise the block peeked next
        // would start with it instead of \x01.
        EXPECT_EQ(text_of(s.read_line_bytes()), "head\r");

        std::array<std::byte, 4> peeked{}, read{};
        EXPECT_TRUE(s.peek(peeked));
        EXPECT_TRUE(s.read(read));
        EXPECT_EQ(peeked, read);
        EXPECT_EQ(text_of(read), "\x01\x02\x03\x04");

        EXPECT_EQ(s.peek_line(), "tail");
        EXPECT_FALSE(s.eof());  // the peek ran into the end; the read has not yet
        EXPECT_EQ(s.read_line(), "tail");
        EXPECT_TRUE(s.eof());
    });
}

TEST(InputStream, ShortReadsReportFailure) {
    over_memory_and_file("abc", [](reader::IInputStream& s) {
        std::array<std::byte, 4> four{};
        EXPECT_FALSE(s.peek(four));
        EXPECT_FALSE(s.eof());  // a failed peek leaves the stream as it was

        std::array<std::byte, 2> two{};
        EXPECT_TRUE(s.read(two));
        EXPECT_EQ(text_of(two), "ab");
        // One byte is left for a request of four, so the read fails, yet "c" is stored in the
        // first place and the end is reached.
        EXPECT_FALSE(s.read(four));
        EXPECT_EQ(text_of(gsl::span(four).first(1)), "c");  // what was there still arrives
        EXPECT_TRUE(s.eof());

        std::array<std::byte, 1> one{};
        EXPECT_FALSE(s.read(one));
        EXPECT_FALSE(s.peek(one));
    });
}

TEST(InputStream, PeekAtTheEndDoesNotHideTheEnd) {
    // A reader loops on eof(): peeking past the last line must not leave the stream failed but
    // not at its end.
    over_memory_and_file("last\n", [](reader::IInputStream& s) {
        EXPECT_EQ(s.read_line(), "last");
        EXPECT_EQ(s.peek_line(), "");
        std::array<std::byte, 1> one{};
        EXPECT_FALSE(s.peek(one));
        // The line and block peeks above both met the end, and a loop on eof() must still get its
        // last, empty line.
        EXPECT_FALSE(s.eof());
        EXPECT_EQ(s.read_line(), "");
        EXPECT_TRUE(s.eof());
    });
}

TEST(OutputStream, WritesTextAndBytesUnchanged) {
    std::ostringstream out;
    auto stream = writer::make_output_stream(out);
    const std::uint32_t count = 0x01020304;
    EXPECT_TRUE(stream->write("version=0.1\n"));
    EXPECT_TRUE(stream->write(gsl::as_bytes(gsl::span(&count, 1))));
    EXPECT_TRUE(stream->write(std::string_view("\0\r\n", 3)));

    std::string expected = "version=0.1\n";
    // Taken from the memory of count itself, so the expectation holds in either byte order.
    expected.append(reinterpret_cast<const char*>(&count), 4);
    expected.append("\0\r\n", 3);
    EXPECT_EQ(out.str(), expected);
}

TEST(OutputStream, ReportsAFailedStream) {
    TempDir dir;
    // The parent folder does not exist, so the open fails and the stream is in a failed state
    // before the first write.
    std::ofstream unopened(dir / "missing" / "file", std::ios::binary);
    auto stream = writer::make_output_stream(unopened);
    const std::byte one[1]{};
    EXPECT_FALSE(stream->write("text"));
    EXPECT_FALSE(stream->write(one));

    // A file stream that fails when its buffer reaches the device.
    std::ofstream full;
    // Must come before open(), because libstdc++ ignores the request once the file is open. With a
    // buffer, the one-byte write would appear to succeed and fail only at a later flush.
    full.rdbuf()->pubsetbuf(nullptr, 0);  // unbuffered: each write reaches the device
    full.open("/dev/full", std::ios::binary);
    auto to_full = writer::make_output_stream(full);
    EXPECT_FALSE(to_full->write("x"));
}
