// Pages to plain text blocks: the rules `quire import` flattens every page with.
#include <gtest/gtest.h>

#include "quire/epub/XhtmlEntities.h"
#include "quire/epub/XhtmlFlattening.h"

namespace quire {
namespace {

// Wraps a body fragment in an XHTML page that declares the epub namespace, so epub:type attributes
// parse as XML; the head holds a title and a style element, and the flattening cases expect
// neither to give any text.
std::string Page(const std::string& body) {
    return "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>T</title><style>p { }</style></head><body>" +
           body + "</body></html>";
}

// Blocks of the first segment as "text|flags" lines: h heading, x exact.
std::vector<std::string> Blocks(const std::string& page) {
    std::vector<std::string> out;
    // No anchors are passed, so nothing splits the page and every block is expected in
    // segments[0].
    std::vector<FlatSegment> segments = FlattenXhtml(page, {});
    // An empty result means the page parsed as neither XML nor HTML; returning a marker line lets
    // a case expect that outcome through the same vector compare it uses for blocks.
    if (segments.empty()) return {"<not parsed>"};
    for (const FlatBlock& block : segments[0].blocks) {
        // Flags are added in a fixed order, h then x, so a plain block ends in a bare "|" and a
        // heading with exact text would read "text|hx".
        out.push_back(block.text + "|" + (block.heading ? "h" : "") + (block.exact ? "x" : ""));
    }
    return out;
}

// Each case compares the whole block list, so an extra empty block or a missed split fails just as
// wrong text does.
TEST(XhtmlFlattening, BlocksWhitespaceBreaksAndExactLines) {
    struct Case {
        const char* what;
        std::string page;
        std::vector<std::string> blocks;
    };
    // In the line case, the three line paragraphs join with "\n", the empty one giving an empty
    // line: "  a  b", "", "\tc" become "  a  b\n\n\tc", and the plain paragraph after them starts
    // a new block.
    const Case cases[] = {
        {"whitespace runs are one space, trimmed",
         Page("<p>  a \n\t b  <em> c </em>d </p>"),
         {"a b c d|"}},
        {"br is a line break without the spaces around it",
         Page("<p>one <br/> two<br/></p>"),
         {"one\ntwo|"}},
        {"nested blocks each end a block; headings are marked",
         Page("<div>x<p>y</p>z</div><h2>Head <b>bold</b></h2>"),
         {"x|", "y|", "z|", "Head bold|h"}},
        {"a run of line paragraphs is one exact block, spaces and empty lines kept",
         Page("<div><p class=\"line\">  a  b</p>\n<p class=\"line\"></p><p "
              "class=\"line\">\tc</p></div>"
              "<p>after</p>"),
         {"  a  b\n\n\tc|x", "after|"}},
        {"pre keeps its text; its first line end is HTML's, not the text's",
         Page("<pre>\n x  y\n  z\n</pre>"),
         {" x  y\n  z|x"}},
        {"head, script, style and the contents list are not text",
         Page("<script>var a;</script><nav epub:type=\"toc\"><ol><li>1</li></ol></nav><p>t</p>"),
         {"t|"}},
        {"HTML's named entities need the HTML parser",
         "<html><body><p>a&nbsp;b &mdash; c</p></body></html>",
         {"a\xC2\xA0"
          "b \xE2\x80\x94 c|"}},
        {"table cells are spaced, rows are blocks",
         Page("<table><tr><td>A</td><td>B</td></tr><tr><th>C</th></tr></table>"),
         {"A B|", "C|"}},
        {"neither XML nor HTML", "", {"<not parsed>"}},
    };
    // The trace names the failing case, since every case shares one EXPECT_EQ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Blocks(c.page), c.blocks);
    }
}

// Anchors split a page into segments; pictures, sounds and what text cannot hold go with the
// segment they stand in.
TEST(XhtmlFlattening, AnchorsSplitSegmentsWithTheirPicturesSoundsAndLosses) {
    // The intro comes before any anchor, c1 holds a table and an svg picture, c2 holds audio,
    // video and a footnote, and the last paragraph has an id that is not in the anchor list.
    std::string page = Page(
        "<p>intro<img src=\"a.png\"/></p><h1 id=\"c1\">One</h1><table><tr><td>t</td></tr>"
        "</table><svg><image href=\"s.png\"/></svg><h1 id=\"c2\">Two</h1>"
        "<audio><source src=\"m.ogg\"/>fallback text</audio><video src=\"v.mp4\"/>"
        "<aside epub:type=\"footnote\">n</aside><p id=\"other\">end</p>");
    // Only the ids passed in start segments, so "other" stays inside c2's segment; the text before
    // c1 forms a first segment with an empty anchor, three in all.
    std::vector<FlatSegment> segments = FlattenXhtml(page, {"c1", "c2"});
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].anchor, "");
    EXPECT_EQ(segments[0].pictures, std::vector<std::string>{"a.png"});
    EXPECT_EQ(segments[1].anchor, "c1");
    EXPECT_EQ(segments[1].blocks.front().text, "One");
    // An svg image's href counts as a picture of the segment it sits in, just as img src does.
    EXPECT_EQ(segments[1].pictures, std::vector<std::string>{"s.png"});
    // lost maps a kind of content to how many times it occurred in the segment.
    EXPECT_EQ(segments[1].lost, (std::map<std::string, int>{{"table", 1}}));
    EXPECT_EQ(segments[2].anchor, "c2");
    EXPECT_EQ(segments[2].sounds, std::vector<std::string>{"m.ogg"});
    // The footnote is counted as lost even though its text "n" is kept as a block, as the lines
    // below check.
    EXPECT_EQ(segments[2].lost,
              (std::map<std::string, int>{{"footnote", 1}, {"video or embedded object", 1}}));
    // m.ogg is taken as the segment's sound, and the audio's fallback text gives no block.
    ASSERT_EQ(segments[2].blocks.size(), 3u);  // Two, the note, end: no fallback text
    EXPECT_EQ(segments[2].blocks[1].text, "n");
}

// Nesting far deeper than any page is cut off, not followed until the stack ends.
TEST(XhtmlFlattening, DeepNestingIsCutOff) {
    // 100000 nested divs; the test asks only that flattening returns and still gives a segment,
    // not that "x" survives.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<div>";
    deep += "x";
    std::vector<FlatSegment> segments = FlattenXhtml("<html><body>" + deep + "</body></html>", {});
    ASSERT_FALSE(segments.empty());
}

// Pages with the usual EPUB 2 doctype name their DTD, which is never read: its named entities
// still give their characters, in text and in attributes' use alike.
TEST(XhtmlFlattening, XhtmlNamedEntitiesWithoutTheirDtd) {
    // The doctype names an external DTD by URL; the entity text below is expected without that DTD
    // being loaded.
    const std::string doctype =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
        "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n";
    // The names mix Latin-1, the XML built-ins amp and apos, Greek, punctuation and the euro; the
    // pre block also keeps its exact flag after its entity is replaced.
    EXPECT_EQ(Blocks(doctype + Page("<p>Caf&eacute; &mdash; l&rsquo;eau&nbsp;&copy; &amp; "
                                    "&apos;&Omega;&hearts;&euro;</p><pre>a&hellip;b</pre>")),
              (std::vector<std::string>{
                  "Caf\u00E9 \u2014 l\u2019eau\u00A0\u00A9 & '\u03A9\u2665\u20AC|", "a\u2026b|x"}));
    // Names are case-sensitive, and a name XHTML does not define gives nothing.
    EXPECT_EQ(Blocks(doctype + Page("<p>x&EACUTE;&bogus;y</p>")),
              (std::vector<std::string>{"xy|"}));
}

// Every one of the 253 names of the XHTML 1.x entity sets, with the character of the first and
// last of each run of neighbours.
TEST(XhtmlFlattening, AllXhtmlEntityNamesAreKnown) {
    // Grouped by the three XHTML entity sets, with the Latin-1 names in code point order.
    const char* names[] = {
        // Latin-1, U+00A0 to U+00FF in order
        "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf",
        "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro",
        "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
        "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave",
        "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve",
        "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml",
        "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig",
        "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth",
        "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave",
        "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
        // special
        "quot", "amp", "lt", "gt", "apos", "OElig", "oelig", "Scaron", "scaron", "Yuml", "circ",
        "tilde", "ensp", "emsp", "thinsp", "zwnj", "zwj", "lrm", "rlm", "ndash", "mdash", "lsquo",
        "rsquo", "sbquo", "ldquo", "rdquo", "bdquo", "dagger", "Dagger", "permil", "lsaquo",
        "rsaquo", "euro",
        // symbols
        "fnof", "Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota",
        "Kappa", "Lambda", "Mu", "Nu", "Xi", "Omicron", "Pi", "Rho", "Sigma", "Tau", "Upsilon",
        "Phi", "Chi", "Psi", "Omega", "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta",
        "theta", "iota", "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigmaf",
        "sigma", "tau", "upsilon", "phi", "chi", "psi", "omega", "thetasym", "upsih", "piv", "bull",
        "hellip", "prime", "Prime", "oline", "frasl", "weierp", "image", "real", "trade", "alefsym",
        "larr", "uarr", "rarr", "darr", "harr", "crarr", "lArr", "uArr", "rArr", "dArr", "hArr",
        "forall", "part", "exist", "empty", "nabla", "isin", "notin", "ni", "prod", "sum", "minus",
        "lowast", "radic", "prop", "infin", "ang", "and", "or", "cap", "cup", "int", "there4",
        "sim", "cong", "asymp", "ne", "equiv", "le", "ge", "sub", "sup", "nsub", "sube", "supe",
        "oplus", "otimes", "perp", "sdot", "lceil", "rceil", "lfloor", "rfloor", "lang", "rang",
        "loz", "spades", "clubs", "hearts", "diams"};
    // Fixes the array's length, so a name dropped from the list fails here instead of quietly
    // shrinking what is checked.
    EXPECT_EQ(std::size(names), 253u);
    // An unknown name gives an empty string, as the last two checks show, so non-empty text means
    // the name is known.
    for (const char* name : names) EXPECT_NE(XhtmlEntityText(name), "") << name;
    // Each pair is an end of a run of neighbouring code points, e.g. nbsp U+00A0 and yuml U+00FF
    // close the 96-name Latin-1 run.
    const std::pair<const char*, const char*> characters[] = {
        {"nbsp", "\u00A0"}, {"yuml", "\u00FF"},  {"OElig", "\u0152"},   {"euro", "\u20AC"},
        {"fnof", "\u0192"}, {"Alpha", "\u0391"}, {"Omega", "\u03A9"},   {"omega", "\u03C9"},
        {"piv", "\u03D6"},  {"bull", "\u2022"},  {"alefsym", "\u2135"}, {"hArr", "\u21D4"},
        {"sdot", "\u22C5"}, {"lang", "\u2329"},  {"rang", "\u232A"},    {"diams", "\u2666"},
        {"apos", "'"},      {"lt", "<"}};
    for (const auto& [name, text] : characters) EXPECT_EQ(XhtmlEntityText(name), text) << name;
    // Lookup is case-sensitive: "Nbsp" is not "nbsp", so it gives nothing.
    EXPECT_EQ(XhtmlEntityText("Nbsp"), "");
    EXPECT_EQ(XhtmlEntityText(""), "");
}

}  // namespace
}  // namespace quire
