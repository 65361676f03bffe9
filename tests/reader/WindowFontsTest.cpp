// The window's fonts as start-up makes them: naming the one face the system has draws with
// the face the list of faces drew with, and the text box's font reaches its document before
// the box shows anything, however late it was given.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTextDocument>
#include <vector>

#include "reader/ChapterTextBox.h"
#include "reader/WindowFonts.h"

namespace quire {
namespace {

TEST(WindowFonts, ChosenFacesDrawAsTheListsOfFacesDid) {
    using Maker = QFont (*)();
    const Maker makers[] = {&WindowFonts::Window, &WindowFonts::Title, &WindowFonts::Subtitle,
                            &WindowFonts::TextBox, &WindowFonts::ChapterList};
    std::vector<QFont> before;
    for (Maker make : makers) before.push_back(make());
    WindowFonts::ChooseInstalledFaces();
    for (size_t i = 0; i < std::size(makers); ++i) {
        const QFont chosen = makers[i]();
        SCOPED_TRACE(before[i].families().join(QLatin1Char(',')).toStdString());
        // The install script brings the first face of each list.
        EXPECT_EQ(chosen.families().size(), 1);
        EXPECT_EQ(QFontInfo(chosen).family(), QFontInfo(before[i]).family());
        EXPECT_EQ(QFontInfo(chosen).pixelSize(), QFontInfo(before[i]).pixelSize());
        EXPECT_EQ(QFontInfo(chosen).bold(), QFontInfo(before[i]).bold());
    }
}

TEST(ChapterTextBoxFont, FontGivenBeforeAnythingIsShownReachesTheDocument) {
    struct Case {
        const char* name;
        bool showFirst;    // the box is shown before it holds a chapter
        bool changeAfter;  // the font changes again once a chapter is shown
    } cases[] = {{"chapter first", false, false},
                 {"shown first", true, false},
                 {"changed while showing a chapter", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChapterTextBox box;
        box.resize(300, 200);
        QFont font = WindowFonts::TextBox();
        box.setFont(font);
        if (c.showFirst) {
            box.show();
            EXPECT_EQ(box.document()->defaultFont().pixelSize(), font.pixelSize());
        }
        box.ShowChapter("The keeper climbed the steps.\r\nAt the top he trimmed the wicks.");
        EXPECT_EQ(box.document()->defaultFont().pixelSize(), font.pixelSize());
        if (c.changeAfter) {
            font.setPixelSize(font.pixelSize() + 6);
            box.setFont(font);
            EXPECT_EQ(box.document()->defaultFont().pixelSize(), font.pixelSize());
        }
    }
}

}  // namespace
}  // namespace quire
