// The media player's contract with the dummy audio driver (real time, no output): which
// operations raise, what opens and as what, and that nothing waits for a sound's end.
// What the sounds really put out is shown with the disk driver in audio/.
#include "platform/sound/MediaPlayer.h"

#include <SDL_mixer.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/SoundFileSupport.h"
#include "platform/sound/AudioDevice.h"

namespace quire {
namespace {

using test::MakeMidi;
using test::MakeWave;
using test::ToneSamples;

// Sounds long enough that "still playing right after Play()" cannot be a race.
std::vector<uint8_t> LongWave() {
    return MakeWave(ToneSamples(8000 * 10, 1, 8000, 440, 8000), 1, 8000, 8);
}
std::vector<uint8_t> ShortWave() { return MakeWave(ToneSamples(400, 1, 8000, 440, 8000), 1, 8000); }

class MediaPlayerTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_.file(name);
        test::WriteBytes(path, bytes);
        return path;
    }
    void open(MediaPlayer& player, const std::string& path) {
        player.setFileName(path);
        player.Open();
    }
    test::TemporaryDirectory dir_;
};

void ExpectNoDevice(MediaPlayer& player) {
    EXPECT_FALSE(player.isOpen());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.soundType(), SoundType::kUnknown);
    EXPECT_THROW(player.Play(), MediaError);
    EXPECT_THROW(player.Stop(), MediaError);
    EXPECT_NO_THROW(player.Close());
    EXPECT_NO_THROW(player.Close());
}

TEST_F(MediaPlayerTest, WithoutAnOpenDevicePlayAndStopRaiseAndCloseDoesNothing) {
    MediaPlayer player;
    EXPECT_EQ(player.fileName(), "");
    {
        SCOPED_TRACE("never opened");
        ExpectNoDevice(player);
    }
    open(player, write("a.wav", ShortWave()));
    player.Close();
    {
        SCOPED_TRACE("opened and closed");
        ExpectNoDevice(player);
    }
}

struct OpenFailure {
    const char* what;
    std::optional<std::vector<uint8_t>> bytes;  // nothing: no such file is made
    const char* name;
};

// Test names print the description, not the bytes.
void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.what; }

class MediaPlayerOpenFailureTest : public MediaPlayerTest,
                                   public ::testing::WithParamInterface<OpenFailure> {};

// Every failing Open raises, and the device that was open before it is closed all the same.
TEST_P(MediaPlayerOpenFailureTest, RaisesAndLeavesNoDevice) {
    const OpenFailure& c = GetParam();
    MediaPlayer player;
    open(player, write("good.wav", LongWave()));
    player.Play();

    std::string path = c.name[0] == '\0' ? std::string() : dir_.file(c.name);
    if (c.bytes) write(c.name, *c.bytes);
    player.setFileName(path);
    EXPECT_THROW(player.Open(), MediaError) << c.what;
    SCOPED_TRACE(c.what);
    ExpectNoDevice(player);
}

const std::vector<uint8_t> kJunk = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};

INSTANTIATE_TEST_SUITE_P(
    Table, MediaPlayerOpenFailureTest,
    ::testing::Values(OpenFailure{"no file name", std::nullopt, ""},
                      OpenFailure{"missing file", std::nullopt, "missing.wav"},
                      OpenFailure{"empty wav", std::vector<uint8_t>{}, "empty.wav"},
                      OpenFailure{"empty midi", std::vector<uint8_t>{}, "empty.mid"},
                      OpenFailure{"junk named .wav", kJunk, "junk.wav"},
                      OpenFailure{"junk named .mid", kJunk, "junk.mid"},
                      OpenFailure{"junk named .mp3", std::vector<uint8_t>(4096, 0), "zeros.mp3"},
                      OpenFailure{"junk with an unknown extension", kJunk, "junk.xyz"},
                      OpenFailure{"junk without extension", kJunk, "junk"},
                      OpenFailure{"wave header only", MakeWave({}, 1, 8000), "header.wav"},
                      OpenFailure{"midi header only",
                                  std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6},
                                  "header.mid"}),
    [](const ::testing::TestParamInfo<OpenFailure>& testCase) {
        return test::TestNameOf(testCase.param.what);
    });

TEST_F(MediaPlayerTest, ADirectoryIsNoSound) {
    MediaPlayer player;
    player.setFileName(dir_.path());
    EXPECT_THROW(player.Open(), MediaError);
    ExpectNoDevice(player);
}

struct PlayableCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* name;
    SoundType type;
};

// Test names print the description, not the bytes.
void PrintTo(const PlayableCase& c, std::ostream* out) { *out << c.what; }

class MediaPlayerPlayableTest : public MediaPlayerTest,
                                public ::testing::WithParamInterface<PlayableCase> {};

// Play() returns while the sound is still going: it never waits for the end. The type comes
// from the content, whatever the extension says.
TEST_P(MediaPlayerPlayableTest, OpensAsItsContentAndPlaysInTheBackground) {
    const PlayableCase& c = GetParam();
    MediaPlayer player;
    open(player, write(c.name, c.bytes));
    EXPECT_TRUE(player.isOpen());
    EXPECT_EQ(player.soundType(), c.type) << SoundTypeName(player.soundType());
    EXPECT_FALSE(player.isPlaying());
    player.Play();
    EXPECT_TRUE(player.isPlaying());
    player.Close();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isOpen());
}

const std::vector<uint8_t> kLongMidi = MakeMidi({60, 62, 64, 65, 67, 69, 71, 72}, 1000);

INSTANTIATE_TEST_SUITE_P(
    Table, MediaPlayerPlayableTest,
    ::testing::Values(PlayableCase{"8-bit wav", LongWave(), "BELL.WAV", SoundType::kWave},
                      PlayableCase{"16-bit stereo wav",
                                   MakeWave(ToneSamples(22050 * 10, 2, 22050, 440, 8000), 2, 22050),
                                   "bell.wav", SoundType::kWave},
                      PlayableCase{"midi", kLongMidi, "tune.mid", SoundType::kMidi},
                      PlayableCase{"riff midi", test::WrapRiffMidi(kLongMidi), "tune.rmi",
                                   SoundType::kMidi},
                      PlayableCase{"wav named .mid", LongWave(), "chapter.MID", SoundType::kWave},
                      PlayableCase{"midi named .wav", kLongMidi, "chapter.WAV", SoundType::kMidi},
                      PlayableCase{"midi named .xyz", kLongMidi, "chapter.xyz", SoundType::kMidi}),
    [](const ::testing::TestParamInfo<PlayableCase>& testCase) {
        return test::TestNameOf(testCase.param.what);
    });

// The mixer installs its own default font list when the output opens; the General MIDI font
// Debian installs must be the one in force after it.
TEST_F(MediaPlayerTest, MidiUsesTheGeneralMidiFontFromDebian) {
    const std::string font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed";
    MediaPlayer player;
    open(player, write("tune.mid", kLongMidi));
    EXPECT_EQ(AudioDevice::instance().soundFont(), font);
    ASSERT_NE(Mix_GetSoundFonts(), nullptr);
    EXPECT_EQ(std::string(Mix_GetSoundFonts()), font);
}

TEST_F(MediaPlayerTest, StopKeepsTheDeviceOpenAndPlayStartsAgain) {
    MediaPlayer player;
    open(player, write("a.wav", LongWave()));
    player.Play();
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.isOpen());
    player.Stop();  // stopping a stopped device is no error
    player.Play();
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(MediaPlayerTest, TheDeviceStaysOpenAfterTheSoundsEnd) {
    MediaPlayer player;
    open(player, write("short.wav", ShortWave()));  // 50 ms
    player.Play();
    ASSERT_TRUE(test::WaitUntil([&] { return !player.isPlaying(); }));
    EXPECT_TRUE(player.isOpen());
    EXPECT_NO_THROW(player.Stop());
    EXPECT_NO_THROW(player.Play());
}

TEST_F(MediaPlayerTest, OpenClosesThePlayingDeviceFirst) {
    MediaPlayer player;
    open(player, write("first.wav", LongWave()));
    player.Play();
    open(player, write("second.mid", kLongMidi));
    EXPECT_EQ(player.soundType(), SoundType::kMidi);
    EXPECT_FALSE(player.isPlaying());
    player.Play();
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(MediaPlayerTest, TheSoundNoLongerNeedsItsFileOnceOpen) {
    MediaPlayer player;
    const std::string path = write("gone.wav", LongWave());
    open(player, path);
    std::filesystem::remove(path);
    player.Play();
    EXPECT_TRUE(player.isPlaying());
}

// The mixer has one music stream: the player that played last is heard, and closing the
// other one leaves it alone.
TEST_F(MediaPlayerTest, TwoPlayersShareOneStream) {
    MediaPlayer first, second;
    open(first, write("first.wav", LongWave()));
    open(second, write("second.wav", LongWave()));
    first.Play();
    second.Play();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    first.Stop();
    first.Close();
    EXPECT_TRUE(second.isPlaying());
}

// Without a working audio output every Open() fails at once and the player stays usable.
// Each case runs in a fresh process (the output is opened once per process), re-executed
// by the death-test machinery so the driver chosen here is the one the process starts with.
struct NoOutputCase {
    const char* what;
    const char* driver;
    const char* diskFile;  // nullptr: not set
};

// Test names print the description, not the bytes.
void PrintTo(const NoOutputCase& c, std::ostream* out) { *out << c.what; }

class MediaPlayerWithoutOutputTest : public MediaPlayerTest,
                                     public ::testing::WithParamInterface<NoOutputCase> {};

int OpenTwiceWithoutOutput(const std::string& path) {
    MediaPlayer player;
    player.setFileName(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            player.Open();
            std::fprintf(stderr, "Open() succeeded without an audio output\n");
            return 1;
        } catch (const MediaError& error) {
            if (std::string(error.what()).find("audio") == std::string::npos) {
                std::fprintf(stderr, "unexpected message: %s\n", error.what());
                return 2;
            }
        }
    }
    if (player.isOpen()) return 3;
    try {
        player.Play();
        return 4;
    } catch (const MediaError&) {
    }
    player.Close();
    return 0;
}

TEST_P(MediaPlayerWithoutOutputTest, EveryOpenFailsQuietly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoOutputCase& c = GetParam();
    const std::string path = write("bell.wav", ShortWave());
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", c.driver, 1);
            if (c.diskFile) setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
            const int code = OpenTwiceWithoutOutput(path);
            // _exit skips destructors: the child's copy of the fixture's directory goes here.
            std::error_code ignored;
            std::filesystem::remove_all(dir_.path(), ignored);
            std::fflush(stderr);
            _exit(code);
        },
        ::testing::ExitedWithCode(0), "")
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, MediaPlayerWithoutOutputTest,
                         ::testing::Values(NoOutputCase{"no such driver", "quire-no-such-driver",
                                                        nullptr},
                                           NoOutputCase{"disk output that cannot be written",
                                                        "disk", "/nonexistent/quire/audio.raw"}),
                         [](const ::testing::TestParamInfo<NoOutputCase>& testCase) {
                             return test::TestNameOf(testCase.param.what);
                         });

}  // namespace
}  // namespace quire
