/*
 * Writes WAV files and reads them back while the writer is still open, then checks what reading
 * and creating refuse.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/speech/WavFile.h"
#include "platform/testing/PicturesFolder.h"

namespace platform {
namespace {

TEST(WavFileTest, EveryAppendLeavesAWholeFileThatReadsBack) {
    const auto path = testing::soundsFolder() / "wav-file.wav";
    auto writer = WavWriter::create(path, 16000);
    ASSERT_TRUE(writer.has_value());
    // Includes both ends of the 16-bit range, where a wrong sign or byte order would show.
    const std::vector<std::int16_t> tone{0, 1200, -1200, 32767, -32768};
    ASSERT_TRUE(writer->append(tone));
    EXPECT_EQ(readWav(path)->samples, tone);  // readable before the writer is done

    ASSERT_TRUE(writer->appendSilence(3));
    const auto contents = readWav(path);
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->sampleRate, 16000);
    // Silence follows the earlier samples and does not replace them.
    EXPECT_EQ(contents->samples, (std::vector<std::int16_t>{0, 1200, -1200, 32767, -32768, 0, 0, 0}));
}

TEST(WavFileTest, ReadingRefusesWhatIsNoMonoSixteenBitWav) {
    const auto path = testing::soundsFolder() / "not-a-wav.wav";
    // Starts with the right tag but has 39 bytes, fewer than a header's 44.
    std::ofstream(path, std::ios::binary) << "RIFF but nothing that follows is a wave";
    EXPECT_FALSE(readWav(path).has_value());
    EXPECT_FALSE(readWav(testing::soundsFolder() / "missing.wav").has_value());
    // Creating a file does not create its folder.
    EXPECT_FALSE(WavWriter::create(testing::soundsFolder() / "no-such-folder" / "x.wav", 16000).has_value());
}

}  // namespace
}  // namespace platform
