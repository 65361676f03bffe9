/*
 * Checks DetectSoundFormat's choice of type, offset and length for byte strings paired with file
 * names. A table covers content signatures, files whose extension disagrees with their content,
 * frames and headers that only look like a format, and the extension fallback, which never yields
 * MIDI. The later tests wrap a generated sequence in a RIFF "RMID" file and check the reported
 * range inside it, including when the file is cut to each possible length.
 */
#include "platform/sound/SoundFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/SoundFileSupport.h"

namespace quire {
namespace {

using namespace std::string_view_literals;

// Takes a string_view so that the sv literals in the table keep their embedded NUL bytes; a plain
// character pointer would stop the string at the first NUL.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Takes the first vector by value, so it appends to its own copy and returns that.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An Ogg page header: "OggS", version, flags, granule (8), serial (4), sequence (4),
// checksum (4), one segment of `packet.size()` bytes, then the packet.
std::vector<uint8_t> OggFirstPage(std::string_view packet) {
    std::vector<uint8_t> page = Bytes("OggS");
    // Zero-fills bytes 4 through 25 (version, flags, granule, serial, sequence and checksum), so
    // the checksum is left as zero.
    page.resize(26, 0);
    page.push_back(1);
    // The one lacing value is the packet's length, so each packet passed in must be shorter than
    // 255 bytes to fit a single segment.
    page.push_back(uint8_t(packet.size()));
    return Concat(page, Bytes(packet));
}

// `what` names the case in failure messages and in the generated test name; `fileName` only
// matters where the content alone decides nothing.
struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* fileName;
    SoundType expected;
};

// Lets gtest print a failing parameter as its description instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class DetectSoundFormatTest : public ::testing::TestWithParam<Case> {};

TEST_P(DetectSoundFormatTest, FindsTheTypeFromContentThenExtension) {
    const Case& c = GetParam();
    const SoundFormat format = DetectSoundFormat(c.bytes, c.fileName);
    EXPECT_EQ(format.type, c.expected) << c.what << ": got " << SoundTypeName(format.type);
    // An unknown result must report no data; any other result must cover the whole buffer from
    // offset 0, except MIDI found at a nonzero offset inside a wrapper, which the RiffMidi tests
    // check.
    if (c.expected == SoundType::kUnknown) {
        EXPECT_EQ(format.length, 0u) << c.what;
    } else if (format.type != SoundType::kMidi || format.offset == 0) {
        EXPECT_EQ(format.offset, 0u) << c.what;
        EXPECT_EQ(format.length, c.bytes.size()) << c.what;
    }
}

// Eight mono frames of a 440 Hz tone at 8000 Hz: a complete WAV file that is kept as small as
// possible.
const std::vector<uint8_t> kWave =
    test::MakeWave(test::ToneSamples(8, 1, 8000, 440, 1000), 1, 8000);
// A single note 60 lasting 100 ms, giving a minimal but complete standard MIDI file.
const std::vector<uint8_t> kMidi = test::MakeMidi({60}, 100);
const std::vector<uint8_t> kJunk = Bytes("This is plain text, no sound at all.");

INSTANTIATE_TEST_SUITE_P(
    Table, DetectSoundFormatTest,
    ::testing::Values(
        Case{"wave", kWave, "a.wav", SoundType::kWave},
        Case{"midi", kMidi, "a.mid", SoundType::kMidi},
        Case{"ogg vorbis", OggFirstPage("\x01vorbis"), "a.ogg", SoundType::kOggVorbis},
        Case{"ogg opus", OggFirstPage("OpusHead\x01\x02"), "a.ogg", SoundType::kOpus},
        Case{"id3 tag", Bytes("ID3\x03"), "a", SoundType::kMpeg},
        Case{"mpeg-1 layer III frame", {0xFF, 0xFB, 0x90, 0x64}, "a", SoundType::kMpeg},
        Case{"mpeg-1 layer II with crc", {0xFF, 0xFC, 0x90, 0x00}, "a", SoundType::kMpeg},
        Case{"mpeg-2.5 layer III frame", {0xFF, 0xE3, 0x18, 0x00}, "a", SoundType::kMpeg},
        Case{"flac", Bytes("fLaC\0\0\0\x22"sv), "a", SoundType::kFlac},
        // Content wins over an extension that lies.
        Case{"wave named .mid", kWave, "BELL.MID", SoundType::kWave},
        Case{"midi named .wav", kMidi, "tune.wav", SoundType::kMidi},
        Case{"flac named .mp3", Bytes("fLaC\0\0\0\x22"sv), "x.mp3", SoundType::kFlac},
        // Frames that only look like MPEG: reserved version, layer, bit rate, sample rate,
        // emphasis; free-format bit rate; too short.
        Case{"reserved mpeg version", {0xFF, 0xEB, 0x90, 0x00}, "a", SoundType::kUnknown},
        Case{"reserved layer", {0xFF, 0xF9, 0x90, 0x00}, "a", SoundType::kUnknown},
        Case{"bad bit rate", {0xFF, 0xFB, 0xF0, 0x00}, "a", SoundType::kUnknown},
        Case{"free format", {0xFF, 0xFB, 0x00, 0x00}, "a", SoundType::kUnknown},
        Case{"reserved sample rate", {0xFF, 0xFB, 0x9C, 0x00}, "a", SoundType::kUnknown},
        Case{"reserved emphasis", {0xFF, 0xFB, 0x90, 0x02}, "a", SoundType::kUnknown},
        Case{"short sync", {0xFF, 0xFB, 0x90}, "a", SoundType::kUnknown},
        Case{"riff without form", Bytes("RIFF\x04\0\0\0"sv), "a", SoundType::kUnknown},
        Case{"riff of another form", Bytes("RIFF\x04\0\0\0AVI "sv), "a", SoundType::kUnknown},
        // Unknown content: the extension decides, in any letter case, last component only.
        Case{"junk .wav", kJunk, "x.wav", SoundType::kWave},
        // ... except MIDI: a sequence has to start with a sound header, whatever its name.
        Case{"junk .MID", kJunk, "X.MID", SoundType::kUnknown},
        Case{"junk .midi", kJunk, "x.midi", SoundType::kUnknown},
        Case{"junk .Rmi", kJunk, "x.Rmi", SoundType::kUnknown},
        Case{"midi header only", Bytes("MThd\0\0\0\x06\0\0\0\x01\x01\xe0"sv), "a.mid",
             SoundType::kUnknown},
        Case{"midi without tracks", Bytes("MThd\0\0\0\x06\0\0\0\0\x01\xe0MTrk\0\0\0\0"sv), "a.mid",
             SoundType::kUnknown},
        Case{"midi of format 3", Bytes("MThd\0\0\0\x06\0\x03\0\x01\x01\xe0MTrk\0\0\0\0"sv), "a.mid",
             SoundType::kUnknown},
        Case{"midi header longer than the file", Bytes("MThd\0\0\x01\0\0\0\0\x01\x01\xe0"sv),
             "a.mid", SoundType::kUnknown},
        Case{"smallest midi", Bytes("MThd\0\0\0\x06\0\0\0\x01\x01\xe0MTrk\0\0\0\0"sv), "a",
             SoundType::kMidi},
        Case{"junk .ogg", kJunk, "x.ogg", SoundType::kOggVorbis},
        Case{"junk .opus", kJunk, "x.opus", SoundType::kOpus},
        Case{"junk .mp3", kJunk, "x.mp3", SoundType::kMpeg},
        Case{"junk .flac", kJunk, "x.flac", SoundType::kFlac},
        Case{"junk .xyz", kJunk, "x.xyz", SoundType::kUnknown},
        Case{"junk without extension", kJunk, "/tmp/x", SoundType::kUnknown},
        Case{"dot only in a directory", kJunk, "/tmp/a.wav/x", SoundType::kUnknown},
        Case{"name ending in a dot", kJunk, "x.", SoundType::kUnknown},
        // Empty data never plays, whatever its name.
        Case{"empty .wav", {}, "x.wav", SoundType::kUnknown},
        Case{"empty .mid", {}, "x.mid", SoundType::kUnknown}),
    [](const ::testing::TestParamInfo<Case>& testCase) {
        // gtest needs distinct parameter names, so the descriptions must still differ after every
        // non-alphanumeric character becomes "_".
        return test::TestNameOf(testCase.param.what);
    });

TEST(DetectSoundFormat, RiffMidiGivesTheSequenceInsideItsDataChunk) {
    const std::vector<uint8_t> midi = test::MakeMidi({60, 64, 67}, 100);
    const std::vector<uint8_t> rmid = test::WrapRiffMidi(midi);
    const SoundFormat format = DetectSoundFormat(rmid, "TUNE.RMI");
    ASSERT_EQ(format.type, SoundType::kMidi);
    // Asserted before slicing, so the range copied below never runs past the end of the file.
    ASSERT_LE(format.offset + format.length, rmid.size());
    EXPECT_EQ(std::vector<uint8_t>(rmid.begin() + format.offset,
                                   rmid.begin() + format.offset + format.length),
              midi);
}

TEST(DetectSoundFormat, RiffMidiCutShortKeepsWhatIsThereAndNeverReadsPastTheEnd) {
    const std::vector<uint8_t> midi = test::MakeMidi({60, 64, 67}, 100);
    const std::vector<uint8_t> rmid = test::WrapRiffMidi(midi);
    // 38 is where the data chunk starts: a 12-byte RIFF header ("RIFF", size, "RMID"), then the
    // INFO list's 8-byte chunk header and its 18 bytes. The sequence itself begins 8 bytes later,
    // at 46.
    const size_t dataChunk = 12 + 8 + 18;  // RIFF header, then the 18-byte INFO list
    for (size_t length = 0; length <= rmid.size(); ++length) {
        const std::vector<uint8_t> cut(rmid.begin(), rmid.begin() + length);
        // An unknown extension gives no fallback, so only the content can produce a type.
        const SoundFormat format = DetectSoundFormat(cut, "t.xyz");
        // The sequence counts once its header and the first track's header are there.
        if (length < dataChunk + 8 + 14 + 8) {
            EXPECT_EQ(format.type, SoundType::kUnknown) << "cut to " << length;
        } else {
            EXPECT_EQ(format.type, SoundType::kMidi) << "cut to " << length;
            EXPECT_EQ(format.offset, dataChunk + 8) << "cut to " << length;
            // The length is clipped to the bytes actually present: a cut to 68 bytes gives 68 − 46
            // = 22, and a whole file gives the sequence's full size.
            EXPECT_EQ(format.length, std::min(length - format.offset, midi.size()))
                << "cut to " << length;
        }
    }
}

TEST(DetectSoundFormat, RiffMidiWithoutASequenceIsNoSoundWhateverItsName) {
    std::vector<uint8_t> rmid = test::WrapRiffMidi(test::MakeMidi({60}, 100));
    // Index 46 is the sequence's first byte, so the RIFF wrapper stays intact while the MIDI
    // header becomes invalid.
    rmid[12 + 8 + 18 + 8] = 'X';  // "MThd" -> "XThd"
    EXPECT_EQ(DetectSoundFormat(rmid, "t.xyz").type, SoundType::kUnknown);
    // Even an .rmi name gives no MIDI, because MIDI is only ever taken from a valid header.
    EXPECT_EQ(DetectSoundFormat(rmid, "t.rmi").type, SoundType::kUnknown);
    // The extension fallback still applies to other types, so the .wav name alone yields kWave.
    EXPECT_EQ(DetectSoundFormat(rmid, "t.wav").type, SoundType::kWave);  // the decoder refuses it
}

}  // namespace
}  // namespace quire
