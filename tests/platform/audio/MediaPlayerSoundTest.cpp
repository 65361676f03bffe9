// What the media player really puts out, read back from SDL's disk audio driver: every kind
// of sound sounds, Stop/Close/a new Open silence the old sound at once, a sound plays whole
// and once even when its work file is gone, and the content decides over the extension.
// Waits are for output to appear, with generous limits; nothing asserts a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/SoundFileSupport.h"
#include "platform/audio/DiskAudioSupport.h"
#include "platform/audio/EncodedSoundSupport.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/MediaPlayer.h"

namespace quire {
namespace {

using test::DiskAudioOutput;
using test::MakeMidi;
using test::MakeWave;
using test::ToneSamples;

// The output format AudioDevice asks for; a WAV in it reaches the output byte for byte.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// 0.3 s of a tone whose loudness rises, in the output format: no stretch of it repeats, so
// finding its bytes in the output shows the whole sound played, once, unmixed with another.
std::vector<int16_t> MarkedSamples() {
    const int frames = kOutputRate * 3 / 10;
    const std::vector<int16_t> tone = ToneSamples(frames, 1, kOutputRate, 523.25, 10000);
    std::vector<int16_t> marked;
    marked.reserve(size_t(frames) * kOutputChannels);
    for (int n = 0; n < frames; ++n) {
        const int16_t value = int16_t(tone[size_t(n)] * (n + frames) / (2 * frames));
        for (int c = 0; c < kOutputChannels; ++c) marked.push_back(value);
    }
    return marked;
}

std::vector<uint8_t> MarkedBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());  // the output's own byte order
    return bytes;
}

class MediaPlayerSoundTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_.file(name);
        test::WriteBytes(path, bytes);
        return path;
    }
    void openAndPlay(const std::string& path) {
        player_.setFileName(path);
        player_.Open();
        player_.Play();
    }
    // Waits until a tenth of a second of loud samples has been put out behind `from`.
    bool soundsFrom(size_t from) const {
        const size_t wanted = output_.bytesPerSecond() / 2 / 10;
        return test::WaitUntil(
            [&] { return test::CountLoudSamples(output_.readFrom(from)) >= wanted; });
    }
    // The marked sound's bytes, whole, behind `from`, followed by silence.
    ::testing::AssertionResult playedWholeAndOnce(size_t from,
                                                  const std::vector<uint8_t>& sound) const {
        const size_t trailing = output_.bufferSlack();
        size_t at = std::string::npos;
        std::vector<uint8_t> written;
        test::WaitUntil([&] {
            written = output_.readFrom(from);
            at = test::FindBytes(written, sound);
            return at != std::string::npos && written.size() >= at + sound.size() + trailing;
        });
        if (at == std::string::npos) {
            return ::testing::AssertionFailure()
                   << "the sound's " << sound.size() << " bytes are not in the " << written.size()
                   << " bytes put out";
        }
        if (written.size() < at + sound.size() + trailing ||
            !test::IsSilent(std::span(written).subspan(at + sound.size(), trailing))) {
            return ::testing::AssertionFailure() << "no silence after the sound";
        }
        return ::testing::AssertionSuccess();
    }
    // Silence behind `from`, past what was already mixed, for a quarter of a second.
    ::testing::AssertionResult silentAfter(size_t from) const {
        const size_t skip = output_.bufferSlack();
        const std::vector<uint8_t> written =
            output_.waitFor(from, skip + output_.bytesPerSecond() / 4);
        if (written.size() <= skip) return ::testing::AssertionFailure() << "no output";
        const size_t loud = test::CountLoudSamples(std::span(written).subspan(skip), 1);
        if (loud != 0) return ::testing::AssertionFailure() << loud << " samples still sound";
        return ::testing::AssertionSuccess();
    }

    test::TemporaryDirectory dir_;
    DiskAudioOutput output_;
    MediaPlayer player_;
};

// The sample book's own sounds, made by scripts/make-sounds, once per process.
const std::string& SampleSoundDirectory() {
    static test::TemporaryDirectory directory;
    static const bool made = [] {
        const std::string command = std::string(QUIRE_SOURCE_DIR) + "/scripts/make-sounds '" +
                                    directory.path() + "' > /dev/null";
        return std::system(command.c_str()) == 0;
    }();
    if (!made) throw std::runtime_error("scripts/make-sounds failed");
    return directory.path();
}

struct KindCase {
    const char* what;
    const char* name;  // the work file's name
    std::function<std::vector<uint8_t>(const std::string& scratch)> make;
    SoundType type;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.what; }

class MediaPlayerKindTest : public MediaPlayerSoundTest,
                            public ::testing::WithParamInterface<KindCase> {};

TEST_P(MediaPlayerKindTest, ReallySounds) {
    const KindCase& c = GetParam();
    const std::string path = write(c.name, c.make(dir_.file("scratch")));
    const size_t start = output_.size();
    openAndPlay(path);
    EXPECT_EQ(player_.soundType(), c.type) << SoundTypeName(player_.soundType());
    EXPECT_TRUE(soundsFrom(start));
}

std::vector<uint8_t> SampleFile(const char* name) {
    return test::ReadBytes(SampleSoundDirectory() + "/" + name);
}

std::vector<uint8_t> Encoded(test::Encoding encoding, const std::string& scratch) {
    return test::EncodeTone(encoding, scratch, 0.5, 440);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MediaPlayerKindTest,
    ::testing::Values(KindCase{"sample bell wav", "bell.wav",
                               [](auto&) { return SampleFile("bell.wav"); }, SoundType::kWave},
                      KindCase{"sample midi tune", "tune.mid",
                               [](auto&) { return SampleFile("tune.mid"); }, SoundType::kMidi},
                      KindCase{"8-bit mono wav at 11025 Hz", "BELL.WAV",
                               [](auto&) {
                                   return MakeWave(ToneSamples(11025 / 2, 1, 11025, 440, 12000), 1,
                                                   11025, 8);
                               },
                               SoundType::kWave},
                      KindCase{"riff midi", "TUNE.RMI",
                               [](auto&) {
                                   return test::WrapRiffMidi(MakeMidi({72, 76}, 500));
                               },
                               SoundType::kMidi},
                      KindCase{"midi named .wav", "chapter.WAV",
                               [](auto&) {
                                   return MakeMidi({72, 76}, 500);
                               },
                               SoundType::kMidi},
                      KindCase{
                          "ogg vorbis", "music.ogg",
                          [](auto& s) { return Encoded(test::Encoding::kOggVorbis, s + ".ogg"); },
                          SoundType::kOggVorbis},
                      KindCase{"opus", "music.opus",
                               [](auto& s) { return Encoded(test::Encoding::kOpus, s + ".opus"); },
                               SoundType::kOpus},
                      KindCase{"mp3", "music.mp3",
                               [](auto& s) { return Encoded(test::Encoding::kMp3, s + ".mp3"); },
                               SoundType::kMpeg},
                      KindCase{"flac", "music.flac",
                               [](auto& s) { return Encoded(test::Encoding::kFlac, s + ".flac"); },
                               SoundType::kFlac}),
    [](const ::testing::TestParamInfo<KindCase>& testCase) {
        return test::TestNameOf(testCase.param.what);
    });

// The work file is deleted (or reused) right after the sound starts; the sound still plays
// to its end, exactly once. Truncation and rewriting are the cases a player that streams from
// the file would get wrong.
struct FileFate {
    const char* what;
    std::function<void(const std::string& path)> apply;
};

void PrintTo(const FileFate& c, std::ostream* out) { *out << c.what; }

class MediaPlayerFileGoneTest : public MediaPlayerSoundTest,
                                public ::testing::WithParamInterface<FileFate> {};

TEST_P(MediaPlayerFileGoneTest, SoundPlaysWholeAndOnce) {
    const std::vector<int16_t> samples = MarkedSamples();
    const std::string path = write("BELL.WAV", MakeWave(samples, kOutputChannels, kOutputRate));
    player_.setFileName(path);
    player_.Open();
    GetParam().apply(path);
    const size_t start = output_.size();
    player_.Play();
    EXPECT_TRUE(playedWholeAndOnce(start, MarkedBytes(samples)));
    EXPECT_TRUE(test::WaitUntil([&] { return !player_.isPlaying(); }));
    EXPECT_TRUE(player_.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MediaPlayerFileGoneTest,
    ::testing::Values(FileFate{"left alone", [](const std::string&) {}},
                      FileFate{"deleted", [](const std::string& p) { std::filesystem::remove(p); }},
                      FileFate{"truncated",
                               [](const std::string& p) { std::filesystem::resize_file(p, 0); }},
                      FileFate{"rewritten with silence",
                               [](const std::string& p) {
                                   const auto size = std::filesystem::file_size(p);
                                   test::WriteBytes(p, std::vector<uint8_t>(size, 0));
                               }}),
    [](const ::testing::TestParamInfo<FileFate>& testCase) {
        return test::TestNameOf(testCase.param.what);
    });

TEST_F(MediaPlayerSoundTest, WaveNamedAsMidiPlaysAsTheWaveItIs) {
    const std::vector<int16_t> samples = MarkedSamples();
    const size_t start = output_.size();
    openAndPlay(write("chapter.MID", MakeWave(samples, kOutputChannels, kOutputRate)));
    EXPECT_EQ(player_.soundType(), SoundType::kWave);
    EXPECT_TRUE(playedWholeAndOnce(start, MarkedBytes(samples)));
}

// A second Open replaces the sound: only the new one is heard. The marked sound arriving
// byte for byte shows nothing of the first is mixed in any more.
TEST_F(MediaPlayerSoundTest, ASecondOpenReplacesTheFirstSound) {
    const size_t start = output_.size();
    openAndPlay(write("music.mid", MakeMidi({60, 64, 67, 72, 67, 64, 60}, 600)));
    ASSERT_TRUE(soundsFrom(start));
    const std::vector<int16_t> samples = MarkedSamples();
    const size_t second = output_.size();
    openAndPlay(write("BELL.WAV", MakeWave(samples, kOutputChannels, kOutputRate)));
    EXPECT_TRUE(playedWholeAndOnce(second, MarkedBytes(samples)));
}

// Each way of ending a sound silences it at once: Stop (the device stays open), Close, and
// an Open that fails (it closes the open device before it fails).
struct Silencer {
    const char* what;
    bool midi;
    std::function<void(MediaPlayer& player, const std::string& directory)> apply;
};

void PrintTo(const Silencer& c, std::ostream* out) { *out << c.what; }

class MediaPlayerSilenceTest : public MediaPlayerSoundTest,
                               public ::testing::WithParamInterface<Silencer> {};

TEST_P(MediaPlayerSilenceTest, SilencesAtOnce) {
    const Silencer& c = GetParam();
    const size_t start = output_.size();
    openAndPlay(c.midi ? write("long.mid", MakeMidi({60, 64, 67, 72, 67, 64, 60}, 1000))
                       : write("long.wav",
                               MakeWave(ToneSamples(kOutputRate * 8, 1, kOutputRate, 440, 10000), 1,
                                        kOutputRate)));
    ASSERT_TRUE(soundsFrom(start));
    c.apply(player_, dir_.path());
    EXPECT_FALSE(player_.isPlaying());
    EXPECT_TRUE(silentAfter(output_.size()));
}

void Stop(MediaPlayer& player, const std::string&) {
    player.Stop();
    EXPECT_TRUE(player.isOpen());
}
void Close(MediaPlayer& player, const std::string&) { player.Close(); }
void FailingOpen(MediaPlayer& player, const std::string& directory) {
    test::WriteBytes(directory + "/empty.wav", {});
    player.setFileName(directory + "/empty.wav");
    EXPECT_THROW(player.Open(), MediaError);
}

INSTANTIATE_TEST_SUITE_P(Table, MediaPlayerSilenceTest,
                         ::testing::Values(Silencer{"stop wav", false, Stop},
                                           Silencer{"stop midi", true, Stop},
                                           Silencer{"close wav", false, Close},
                                           Silencer{"close midi", true, Close},
                                           Silencer{"failing open after wav", false, FailingOpen},
                                           Silencer{"failing open after midi", true, FailingOpen}),
                         [](const ::testing::TestParamInfo<Silencer>& testCase) {
                             return test::TestNameOf(testCase.param.what);
                         });

}  // namespace
}  // namespace quire
