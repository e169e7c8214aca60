/*
 * Drives the progress callback by hand with chunk records and checks the bytes that reach the
 * output stream, the text on the console stream and the failure flag. String streams stand in for
 * the package file and the terminal, so each test sees exactly what was written.
 */
#include "updater/download_progress.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace velmar::updater {
namespace {

using network::client::h_client::ChunckInfo;

TEST(DownloadProgress, WritesChunksInOrderAndReportsPercent) {
    std::ostringstream file;
    const auto stream = utils::writer::make_output_stream(file);
    std::ostringstream console;
    DownloadProgress progress(*stream, &console);
    const std::string first(100, 'a');
    const std::string second(100, 'b');
    progress(ChunckInfo{100, 100, 200}, first);
    progress(ChunckInfo{100, 200, 200}, second);
    EXPECT_EQ(file.str(), first + second);
    EXPECT_EQ(console.str(), "\rDownload Progress: 50%\rDownload Progress: 100%");
    EXPECT_FALSE(progress.write_failed());
}

// Percentages are cut, not rounded: 2 of 3 bytes is 66.67 percent and must print 66. With a total
// of 0 there is nothing to divide by, so the byte count is shown.
TEST(DownloadProgress, PercentTruncatesAndAnUnknownTotalShowsBytes) {
    struct Case {
        ChunckInfo info;
        const char* text;
    };
    const Case cases[] = {
        {{1, 1, 3}, "\rDownload Progress: 33%"},
        {{2, 2, 3}, "\rDownload Progress: 66%"},
        {{5, 5, 0}, "\rDownload Progress: 5 Bytes"},
        {{0, 0, 0}, "\rDownload Progress: 0 Bytes"},
    };
    for (const auto& c : cases) {
        std::ostringstream file;
        const auto stream = utils::writer::make_output_stream(file);
        std::ostringstream console;
        DownloadProgress progress(*stream, &console);
        progress(c.info, std::string(c.info.chunk_bytes, 'x'));
        EXPECT_EQ(console.str(), c.text);
    }
}

TEST(DownloadProgress, AFailedWriteIsRemembered) {
    std::ostringstream file;
    // The stream is broken before the first chunk, so the write cannot succeed; the null console
    // also covers running without progress output.
    file.setstate(std::ios::badbit);
    const auto stream = utils::writer::make_output_stream(file);
    DownloadProgress quiet(*stream, nullptr);
    quiet(ChunckInfo{3, 3, 6}, "abc");
    EXPECT_TRUE(quiet.write_failed());
}

}  // namespace
}  // namespace velmar::updater
