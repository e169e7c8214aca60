/*
 * Exercises whole-file reads that keep the exact bytes, a checked read that turns "\r\n" into
 * "\n", and writes that replace the old content. The readers differ on failure: for a missing file
 * the binary ones throw, while the checked one returns an empty string and throws only for the
 * folder. Fixtures are made with put and written files are read back with slurp, so the readers
 * and writers under test do not vouch for each other.
 */
#include "utils/files/file_io.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace velmar::utils;
using velmar::test::slurp;
using velmar::test::TempDir;

namespace {

void put(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The length must be given: built from the literal alone, the string would stop at the embedded
// NUL after 15 bytes and lose "four".
const std::string kMixed{"one\r\ntwo\rthree\n\0four\r\n", 22};

}  // namespace

TEST(FileIo, BinaryReadsKeepEveryByte) {
    TempDir dir;
    put(dir / "mixed", kMixed);
    put(dir / "empty", "");

    EXPECT_EQ(read_file((dir / "mixed").c_str()), kMixed);
    const auto bytes = read_file_bytes((dir / "mixed").string());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kMixed);

    EXPECT_EQ(read_file((dir / "empty").c_str()), "");
    EXPECT_TRUE(read_file_bytes((dir / "empty").string()).empty());
}

TEST(FileIo, BinaryReadsOfMissingFileOrFolderThrow) {
    TempDir dir;
    for (const auto& path : {dir / "missing", dir.path()}) {
        SCOPED_TRACE(path.string());
        EXPECT_THROW(read_file(path.c_str()), std::ios_base::failure);
        EXPECT_THROW(read_file_bytes(path.string()), std::ios_base::failure);
    }
}

TEST(FileIo, CheckedReadJoinsCrLfLines) {
    TempDir dir;
    put(dir / "mixed", kMixed);
    // Two "\r\n" pairs lose one byte each, so 22 bytes become 20; the lone "\r" and the NUL stay.
    EXPECT_EQ(read_file_checked((dir / "mixed").string()), std::string("one\ntwo\rthree\n\0four\n", 20));

    // Larger than one read chunk, with a "\r\n" split across the chunk boundary.
    std::string big(64 * 1024 - 1, 'x');
    // The 65535 filler bytes make "\r" the last byte of the first 64 KiB and "\n" the first byte
    // after it.
    big += "\r\nend";
    put(dir / "big", big);
    EXPECT_EQ(read_file_checked((dir / "big").string()), std::string(64 * 1024 - 1, 'x') + "\nend");
}

TEST(FileIo, CheckedReadFailures) {
    TempDir dir;
    EXPECT_EQ(read_file_checked((dir / "missing").string()), "");
    // A folder opens but cannot be read.
    try {
        read_file_checked(dir.path().string());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), ("Error Reading File " + dir.path().string()).c_str());
    }
}

TEST(FileIo, WritesTruncateAndKeepBytes) {
    TempDir dir;
    put(dir / "text", "a much longer old content");
    // The old text is longer than the new, so a write that did not truncate would leave its tail
    // behind.
    write_file(dir / "text", "new");
    EXPECT_EQ(slurp(dir / "text"), "new");

    const std::string raw{"\0\r\n\xff", 4};
    write_file_span(dir / "bytes", gsl::as_bytes(gsl::span(raw.data(), raw.size())));
    EXPECT_EQ(slurp(dir / "bytes"), raw);

    write_file(dir / "bytes", "");
    EXPECT_EQ(std::filesystem::file_size(dir / "bytes"), 0u);
}

TEST(FileIo, WriteFailuresThrow) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    const std::string payload(100, 'z');
    const std::filesystem::path cases[] = {
        dir / "missing" / "file",  // open fails
        dir / "folder",            // not a file
        "/dev/full",               // opens, but the bytes cannot be stored
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path.string());
        try {
            write_file(path, payload);
            ADD_FAILURE() << "write_file did not throw";
        } catch (const std::ios_base::failure& e) {
            // Looks for the message inside what() because ios_base::failure may add the text of
            // its error code.
            EXPECT_NE(std::string(e.what()).find("Error Writing File " + path.string()), std::string::npos)
                << e.what();
        }
        EXPECT_THROW(write_file_span(path, gsl::as_bytes(gsl::span(payload.data(), payload.size()))),
                     std::ios_base::failure);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}
