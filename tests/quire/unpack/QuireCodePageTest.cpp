// Old books made on systems of other languages: list reads them in their code page, rehost
// turns them into Unicode books, check guesses the code page from the bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "QuireTestSupport.h"
#include "container/BookSession.h"
#include "container/BookWriter.h"
#include "quire/text/CodePages.h"
#include "quire/text/TextEncoding.h"
#include "runtime/Utf8.h"

namespace quire::test {
namespace {

// An empty fixture, so these tests get what QuireTest gives (reader_, Path, Quire) under a name of
// their own.
class QuireCodePageTest : public QuireTest {};

// UTF-8 text in the code page's bytes, through the inverse of its table; every character of
// the test texts is in it.
std::string InCodePage(const std::string& utf8, int number) {
    const CodePage* page = FindCodePage(number);
    EXPECT_NE(page, nullptr) << number;
    // EXPECT_NE only records the failure, so this return keeps a null page from being read; the
    // empty text then fails the later comparisons for that code page.
    if (page == nullptr) return "";
    std::map<char32_t, char> bytes;
    // Entry i of high is the character of byte 0x80 + i, so inverting it gives the byte for each
    // character; for example, i = 0x40 maps that character to byte 0xC0. If two bytes shared a
    // character, the higher byte would win, since later assignments overwrite.
    for (int i = 0; i < 128; ++i) bytes[page->high[i]] = char(0x80 + i);
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const int length = DecodeUtf8At(utf8, at, &code);
        EXPECT_GT(length, 0);
        // A length of zero would leave at where it is and loop forever, so the text built so far
        // is returned instead.
        if (length == 0) return out;
        // Characters below 0x80 are their own byte in every code page, so they need no table
        // lookup.
        if (code < 0x80) {
            out += char(code);
        } else {
            EXPECT_TRUE(bytes.count(code)) << DescribeCodePoint(code);
            // For a character missing from the page, operator[] inserts and appends a zero byte;
            // the EXPECT above has already reported it by name.
            out += bytes[code];
        }
        at += size_t(length);
    }
    return out;
}

// One book's texts written in UTF-8, with the code page whose bytes OldBook turns them into.
struct Language {
    int codePage;
    std::string title;
    std::string chapter;
    std::string text;  // long enough for check's guess
};

// Each entry mixes the letters that set its code page apart, so that check's guess has bytes to go
// on.
const Language kLanguages[] = {
    {1251, "Война и мир", "Глава первая",
     "Ну, князь, Генуя и Лукка стали не больше, как поместьями фамилии Бонапарте. Нет, я вам "
     "вперед говорю, если вы мне не скажете, что у нас война, я вас больше не знаю."},
    {1253, "Οδύσσεια", "Ραψωδία α",
     "Άνδρα μοι έννεπε, Μούσα, πολύτροπον, ος μάλα πολλά πλάγχθη, επεί Τροίης ιερόν "
     "πτολίεθρον έπερσε· πολλών δ' ανθρώπων ίδεν άστεα και νόον έγνω."},
    {1250, "Pan Tadeusz", "Księga pierwsza",
     "Litwo! Ojczyzno moja! ty jesteś jak zdrowie. Ile cię trzeba cenić, ten tylko się "
     "dowie, kto cię stracił. Dziś piękność twą w całej ozdobie widzę i opisuję, bo tęsknię "
     "po tobie. Gęśla, żółć, źdźbło, łąka."},
    {1255, "בראשית", "פרק א",
     "בראשית ברא אלהים את השמים ואת הארץ. והארץ היתה תהו ובהו וחשך על פני תהום ורוח אלהים "
     "מרחפת על פני המים."},
    {1256, "ألف ليلة وليلة", "الليلة الأولى",
     "حكي والله أعلم أنه كان فيما مضى من قديم الزمان وسالف العصر والأوان ملك من ملوك ساسان "
     "بجزائر الهند والصين."},
    {1254, "Çalıkuşu", "Birinci bölüm",
     "Şişli'deki köşkün bahçesinde ağaçların gölgesinde oturuyorduk. Kızlar şarkı söylüyor, "
     "çocuklar koşuşuyordu. Işık, ığdır, şeftali, dağ, yağmur, çağ, soğuk, ağır."},
    {1257, "Metai", "Pavasario linksmybės",
     "Jau saulelė vėl atkopdama budino svietą ir žiemos šaltos triūsus pargriaudama juokės. "
     "Šalčių pramonės su ledais sugriuvo, o putodams sniegai visur į nieką pavirto. Ąžuolėlis, "
     "žąsiukė, čiulbėjo, ėriukų, šiltąją, įdomų, ūkininkų."},
};

// The book has one chapter whose title, chapter title and text are code-page bytes. The text gains
// "\r\n", which is why the rehosted text is compared with language.text + "\r\n".
BookSource OldBook(const Language& language) {
    BookSource book;
    book.title = InCodePage(language.title, language.codePage);
    book.windowColour = "white";
    book.textColour = "black";
    BookChapterSource chapter;
    chapter.title = InCodePage(language.chapter, language.codePage);
    chapter.sourcePath = "chapter.txt";
    chapter.text.bytes = InCodePage(language.text, language.codePage) + "\r\n";
    book.chapters.push_back(chapter);
    return book;
}

// Each code page: list with --code-page shows the texts as written, check guesses the code page
// (as a warning, the book still passing), and rehost with it gives a Unicode book holding the
// same texts in UTF-8 that reads so without the option and that check finds nothing in.
TEST_F(QuireCodePageTest, OldBooksReadInTheirCodePageAndRehostAsUnicode) {
    // The ASSERTs inside return from the whole test, so the first failing language stops the check
    // of the ones after it.
    for (const Language& language : kLanguages) {
        const std::string number = std::to_string(language.codePage);
        SCOPED_TRACE(number);
        ASSERT_TRUE(WriteBook(reader_, OldBook(language), Path("old")).ok());

        // With --code-page the titles come out in UTF-8 equal to the source strings. The encoding
        // stays reported as windows-1252, with code_page on the next JSON line, so the search
        // relies on the newline and two-space indent.
        ToolRun list = Quire({"list", "old", "--json", "--code-page", number});
        ASSERT_EQ(list.exitCode, 0) << list.err;
        EXPECT_NE(list.out.find("\"title\": \"" + language.title + "\""), std::string::npos)
            << list.out;
        EXPECT_NE(list.out.find("\"title\": \"" + language.chapter + "\""), std::string::npos);
        EXPECT_NE(list.out.find("\"encoding\": \"windows-1252\",\n  \"code_page\": " + number),
                  std::string::npos);
        ToolRun text = Quire({"list", "old", "--code-page", number});
        EXPECT_NE(text.out.find("encoding:      windows-1252, read as code page " + number),
                  std::string::npos)
            << text.out;

        // Without the option, check still exits 0; the code page appears only as a warning.
        ToolRun check = Quire({"check", "old"});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        EXPECT_NE(check.out.find("warning: its text looks like code page " + number + " ("),
                  std::string::npos)
            << check.out;
        EXPECT_NE(check.out.find("a guess from its bytes"), std::string::npos);

        // The new book is opened directly with BookSession rather than through the tool, so its
        // encoding and texts are read as stored.
        ToolRun rehost =
            Quire({"rehost", "old", "-o", "new", "--reader", "reader", "--code-page", number});
        ASSERT_EQ(rehost.exitCode, 0) << rehost.err;
        BookSession view(Path("new").string());
        ASSERT_TRUE(view.Open().ok());
        view.ReadBook();
        EXPECT_EQ(view.encoding(), BookEncoding::kUnicode);
        EXPECT_EQ(view.header().title, language.title);
        ASSERT_EQ(view.chapterTitles().size(), 1u);
        EXPECT_EQ(view.chapterTitles()[0], language.chapter);
        std::string bytes;
        ASSERT_TRUE(view.ReadChapterText(view.ReadRecord(0).text, &bytes).ok());
        EXPECT_EQ(bytes, language.text + "\r\n");
        // No warning at all may appear: the guess must not fire on the UTF-8 text that rehost
        // wrote.
        ToolRun checkNew = Quire({"check", "new"});
        EXPECT_EQ(checkNew.exitCode, 0) << checkNew.out;
        EXPECT_EQ(checkNew.out.find("warning"), std::string::npos) << checkNew.out;
    }
}

// Western books give no guess, whatever their accents; a short text gives none either.
TEST_F(QuireCodePageTest, WesternBooksGiveNoGuess) {
    // The hex escapes are split where a letter follows, because a hex escape swallows every hex
    // digit after it; "\xE9e" would be one escape, not é then e.
    const std::string texts[] = {
        "Cr\xE8me br\xFBl\xE9\x65, na\xEFve fa\xE7\x61\x64\x65, \xE0 la fa\xE7on de No\xEBl: "
        "\xE9t\xE9, for\xEAt, h\xF4tel, \xEEle, o\xF9, d\xE9j\xE0, \xE9l\xE8ve, tr\xE8s.",
        "Gr\xF6\xDF\x65re M\xE4\x64\x63hen \xFC\x62\x65r Stra\xDF\x65n, sch\xF6n und s\xFC\xDF, "
        "\xC4pfel, \xD6l, \xDC\x62\x65rm\xFCt, Fr\xFChst\xFC\x63k, M\xFC\x64igkeit, H\xF6he.",
        "\xC6\xE8\xEB\xE8",  // four Cyrillic letters: too few to say
    };
    for (const std::string& text : texts) {
        BookSource book;
        book.title = "Western";
        book.windowColour = "white";
        book.textColour = "black";
        BookChapterSource chapter;
        chapter.title = "One";
        chapter.text.bytes = text + "\r\n";
        book.chapters.push_back(chapter);
        // Each pass rewrites the same "book" path, so each check sees only that pass's text.
        ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
        ToolRun check = Quire({"check", "book"});
        // Only the absence of a guess is checked here; the exit code is not.
        EXPECT_EQ(check.out.find("looks like code page"), std::string::npos) << check.out;
    }
}

// A code page it does not know, and a Unicode book, are refused with what is wrong.
TEST_F(QuireCodePageTest, RefusesWhatItCannotRead) {
    ASSERT_TRUE(WriteBook(reader_, OldBook(kLanguages[0]), Path("old")).ok());
    // Each value is refused: "1252" even though it is the book's own encoding, "866" as a page not
    // listed, and "cyrillic" as not a number. Only the start of the list of accepted pages is
    // matched.
    for (const char* wrong : {"1252", "866", "cyrillic"}) {
        ToolRun list = Quire({"list", "old", "--code-page", wrong});
        EXPECT_NE(list.exitCode, 0);
        EXPECT_NE(list.err.find("--code-page takes one of 1250, 1251, 1253"), std::string::npos)
            << list.err;
    }
    // This first rehost has to succeed to give the Unicode book that the refusals below are tried
    // on.
    ASSERT_EQ(
        Quire({"rehost", "old", "-o", "new", "--reader", "reader", "--code-page", "1251"}).exitCode,
        0);
    ToolRun again =
        Quire({"rehost", "new", "-o", "newer", "--reader", "reader", "--code-page", "1251"});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_NE(again.err.find("a Unicode book"), std::string::npos) << again.err;
    // A refused rehost leaves no output file behind.
    EXPECT_FALSE(fs::exists(Path("newer")));
    // list, like rehost, refuses a code page for a book that is already Unicode.
    ToolRun list = Quire({"list", "new", "--code-page", "1251"});
    EXPECT_NE(list.exitCode, 0);
    EXPECT_NE(list.err.find("a Unicode book"), std::string::npos) << list.err;
}

}  // namespace
}  // namespace quire::test
