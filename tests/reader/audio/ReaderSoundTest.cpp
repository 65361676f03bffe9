// Background music and chapter sounds as the reader plays them, heard through SDL's disk
// driver: what the output file receives is what a sound card would have played.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "DiskAudioSupport.h"
#include "ReaderTestSupport.h"
#include "SoundFileSupport.h"
#include "platform/sound/MediaPlayer.h"
#include "reader/ChapterList.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

using test::DiskAudioOutput;

std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A WAV in the output's own format (44.1 kHz, stereo, 16-bit), so it reaches the output
// byte for byte and can be found there.
std::vector<uint8_t> OutputFormatTone(double hz, int milliseconds) {
    return test::MakeWave(test::ToneSamples(44100 * milliseconds / 1000, 2, 44100, hz, 9000), 2,
                          44100);
}

// Waits until the output holds loud samples behind `from`.
bool SoundsAfter(const DiskAudioOutput& output, size_t from) {
    return test::WaitUntil([&] { return test::CountLoudSamples(output.readFrom(from)) > 1000; });
}

BookSource MusicBook(std::vector<uint8_t> music, const std::string& musicName) {
    BookSource book = ThreeChapterBook();
    book.music = Item(musicName, Bytes(music));
    return book;
}

TEST(ReaderSound, BackgroundMusicSoundsWhileTheMenuIsShown) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"theme.wav", OutputFormatTone(440, 1500)},
        {"theme.mid", test::MakeMidi({60, 64, 67, 72}, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderHarness harness;
        DiskAudioOutput output;
        const size_t before = output.size();
        Tmain& w = harness.OpenBook(MusicBook(c.bytes, c.name));
        EXPECT_TRUE(w.playerOpen());
        EXPECT_TRUE(Components(w).chapters->isVisible());
        EXPECT_TRUE(SoundsAfter(output, before));
        EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});  // gone while it plays
    }
}

TEST(ReaderSound, ChapterSoundsReplaceTheMusicOthersLeaveItPlaying) {
    ReaderHarness harness;
    BookSource book = MusicBook(OutputFormatTone(330, 20000), "theme.WAV");
    const std::vector<uint8_t> bell = OutputFormatTone(880, 400);
    book.chapters[1].sound = Item("C:\\SOUNDS\\BELL.WAV", Bytes(bell));
    Tmain& w = harness.OpenBook(book);
    DiskAudioOutput output;
    ASSERT_TRUE(SoundsAfter(output, 0));

    harness.ClickChapter(0);  // no sound: the music plays on
    EXPECT_TRUE(w.soundPlaying());
    QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    EXPECT_TRUE(w.soundPlaying());

    const size_t beforeBell = output.size();
    harness.ClickChapter(1);
    EXPECT_TRUE(w.playerOpen());
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
    // The bell's samples arrive whole, so the music was stopped, not mixed in.
    const std::vector<uint8_t> samples(bell.begin() + 44, bell.end());
    ASSERT_TRUE(test::WaitUntil([&] {
        return test::FindBytes(output.readFrom(beforeBell), samples) != std::string::npos;
    }));
    QTest::mouseClick(Components(w).okbutton,
                      Qt::LeftButton);  // returning leaves the last sound alone
    EXPECT_TRUE(w.playerOpen());
}

TEST(ReaderSound, UnplayableChapterSoundPlaysNothing) {
    for (const std::string& data : {std::string("not a sound at all"), std::string()}) {
        ReaderHarness harness;
        BookSource book = MusicBook(OutputFormatTone(330, 20000), "theme.wav");
        book.chapters[0].sound = Item("noise.wav", data);
        Tmain& w = harness.OpenBook(book);
        ASSERT_TRUE(w.playerOpen());
        harness.ClickChapter(0);
        EXPECT_FALSE(w.playerOpen());
        EXPECT_FALSE(w.soundPlaying());
        EXPECT_TRUE(Components(w).textbox->isVisible());
        EXPECT_TRUE(harness.boxes().boxes().isEmpty());
        EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
    }
}

}  // namespace
}  // namespace quire
