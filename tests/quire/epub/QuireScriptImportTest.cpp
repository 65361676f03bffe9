// Import of EPUBs in scripts Windows-1252 cannot hold: EPUBs made by pandoc, imported, made
// by the real writer, exported again, the result checked by epubcheck and read back by pandoc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuireTestSupport.h"
#include "container/BookSession.h"

namespace quire::test {
namespace {

const fs::path kPandoc = "/usr/bin/pandoc";

class QuireScriptImportTest : public QuireTest {
protected:
    // The EPUB's text as pandoc reads it, as plain text.
    std::string PlainText(const std::string& epub) const {
        ToolRun run = Run(kPandoc.string(), {"-t", "plain", "--wrap=none", Path(epub).string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }
};

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Arabic (right to left, with Arabic-Indic digits and guillemets) and Japanese (kana, kanji,
// full-width Latin) keep every character: the book is a Unicode book, said on one report line,
// its titles and texts equal the source, and the EPUB exported from it passes epubcheck and
// reads back as the same text. A French EPUB whose characters all fit stays Windows-1252.
TEST_F(QuireScriptImportTest, EveryScriptIsKeptAndExportsBack) {
    if (!fs::exists(kPandoc)) GTEST_SKIP() << "pandoc is not installed";
    struct Case {
        const char* name;
        const char* language;
        std::string title;
        std::vector<std::pair<std::string, std::vector<std::string>>> chapters;
        const char* encoding;
    };
    const Case cases[] = {
        {"arabic",
         "ar",
         "حكايات البحر",
         {{"الفصل الأول",
           {"كان البحر هادئًا في ذلك المساء، وعادت القوارب واحدًا تلو الآخر.",
            "لم يتحدث أحد عن الطقس. كتب مدير الميناء «هادئ» في السجل."}},
          {"الفصل الثاني", {"جاء الضباب من الشمال، ١٢٣ قاربًا بقيت في الميناء."}}},
         "unicode"},
        {"japanese",
         "ja",
         "港の日誌",
         {{"第一章",
           {"夕暮れに船は一隻ずつ帰ってきた。灯りが揺れていた。",
            "誰も天気の話をしなかった。港長は日誌に「穏やか」と書いた。"}},
          {"第二章", {"霧が北から来た。カタカナとひらがな、そして漢字。ＡＢＣ全角。"}}},
         "unicode"},
        {"french",
         "fr",
         "Le Journal du Port",
         {{"Le Calme", {"Les bateaux rentrèrent à la nuit tombée, l’un après l’autre."}}},
         "windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = c.name;
        std::string markdown = "---\ntitle: " + c.title + "\nlang: " + c.language + "\n---\n";
        for (const auto& [title, paragraphs] : c.chapters) {
            markdown += "\n# " + title + "\n";
            for (const std::string& paragraph : paragraphs) markdown += "\n" + paragraph + "\n";
        }
        WriteFile(Path(base + ".md"), markdown);
        ToolRun made = Run(kPandoc.string(),
                           {Path(base + ".md").string(), "-o", Path(base + ".epub").string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;

        ToolRun imported = Quire({"import", base + ".epub", "-o", base + ".toml"});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        const bool unicode = std::string(c.encoding) == "unicode";
        EXPECT_EQ(Count(imported.err, "quire import: A Unicode book: "), unicode ? 1u : 0u)
            << imported.err;
        EXPECT_EQ(imported.err.find("replaced by \"?\""), std::string::npos) << imported.err;
        ASSERT_EQ(Quire({"make", base + ".toml", "-o", base, "--reader", "reader"}).exitCode, 0);
        ToolRun list = Quire({"list", base, "--json"});
        EXPECT_NE(list.out.find(std::string("\"encoding\": \"") + c.encoding + "\""),
                  std::string::npos)
            << list.out;

        // Read as the reader reads it, decoded from the book's encoding.
        BookSession view(Path(base).string());
        ASSERT_TRUE(view.Open().ok());
        view.ReadBook();
        EXPECT_EQ(view.encoding() == BookEncoding::kUnicode, unicode);
        EXPECT_EQ(BookTextToUtf8(view.header().title, view.encoding()), c.title);
        // pandoc's title page comes first: a chapter of the book's title and no text.
        ASSERT_EQ(view.chapterTitles().size(), c.chapters.size() + 1);
        EXPECT_EQ(BookTextToUtf8(view.chapterTitles()[0], view.encoding()), c.title);
        for (size_t i = 0; i <= c.chapters.size(); ++i) {
            std::string expected;
            if (i > 0) {
                EXPECT_EQ(BookTextToUtf8(view.chapterTitles()[i], view.encoding()),
                          c.chapters[i - 1].first);
                for (const std::string& paragraph : c.chapters[i - 1].second)
                    expected += (expected.empty() ? "" : "\r\n\r\n") + paragraph;
                expected += "\r\n";
            }
            std::string bytes;
            ASSERT_TRUE(view.ReadChapterText(view.ReadRecord(int(i)).text, &bytes).ok());
            EXPECT_EQ(BookTextToUtf8(bytes, view.encoding()), expected);
        }

        ToolRun exported = Quire({"export", base, "-o", base + "-out.epub"});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        int exitCode = -1;
        if (std::optional<std::string> verdict = Epubcheck(Path(base + "-out.epub"), &exitCode)) {
            EXPECT_EQ(exitCode, 0) << *verdict;
            EXPECT_NE(verdict->find("0 fatals / 0 errors / 0 warnings"), std::string::npos)
                << *verdict;
        }
        // Export puts a title page of its own in front (the title, the instruction line and
        // the title-page chapter's heading); behind it the text is pandoc's own, exactly.
        const std::string source = PlainText(base + ".epub");
        const std::string back = PlainText(base + "-out.epub");
        EXPECT_TRUE(back.ends_with("\n\n" + c.title + "\n\n" + source)) << back << "\n---\n"
                                                                        << source;
    }
}

}  // namespace
}  // namespace quire::test
