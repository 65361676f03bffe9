/*
 * Reads a book manifest in TOML into a Manifest, checking each value as it goes and returning the
 * first problem with its file, line and column. ReadManifest reads the file through
 * ReadManifestText, which bounds its size and refuses anything but a regular file, then parses it
 * with toml++. It reads the top-level keys through a TableReader, then [details] through
 * ReadDetails and each [[chapter]] through ReadChapter. Each TableReader records every key it was
 * asked for, so its NoOtherKeys check must come after all reads of that table. The caller's
 * Manifest is written only when every check passes.
 */
#include "quire/manifest/Manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>

#include "container/ColourNames.h"
#include "quire/inspect/ReadabilityAdvice.h"
#include "quire/text/Suggestion.h"
#include "quire/text/TextEncoding.h"

namespace quire {

namespace {

std::string Place(const std::string& path, const toml::source_region& where) {
    std::string place = path;
    if (where.begin.line > 0) {
        place += ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column);
    }
    return place;
}

// Reads the keys of one table, each once, and reports keys nobody asked for.
class TableReader {
public:
    // Holds references to the path and the table, so both must outlive the reader.
    TableReader(const std::string& path, const toml::table& table, std::string where)
        : path_(path), table_(table), where_(std::move(where)) {}

    Status String(const char* key, std::string* value, int* line = nullptr) {
        // The key counts as seen even when absent, so NoOtherKeys never reports it; an absent key
        // leaves *value and *line as they were.
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return Status::Ok();
        const toml::value<std::string>* text = node->as_string();
        if (text == nullptr) return Wrong(*node, key, "a string");
        *value = text->get();
        // The line is the line of the value's node; callers use a line above zero to mean the key
        // was given.
        if (line != nullptr) *line = int(node->source().begin.line);
        return Status::Ok();
    }

    // A list of strings, each one a line: every element must be a string.
    Status StringList(const char* key, std::vector<std::string>* values) {
        // Values are appended, not replaced; the first element that is not a string is reported at
        // that element's own place.
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return Status::Ok();
        const toml::array* list = node->as_array();
        if (list == nullptr) return Wrong(*node, key, "a list of strings, such as [\"A. Writer\"]");
        for (const toml::node& element : *list) {
            const toml::value<std::string>* text = element.as_string();
            if (text == nullptr) return Wrong(element, key, "a list of strings only");
            values->push_back(text->get());
        }
        return Status::Ok();
    }

    // A value the writer can store as the detail tag says, or the reason at its place.
    Status Detail(DetailsTag tag, const char* key, const std::string& value,
                  const toml::node* at = nullptr) {
        // Marks no key as seen; callers read the key first, and pass the element's node in `at`
        // when the value is one entry of a list.
        std::string problem = DetailsValueProblem(tag, value);
        if (problem.empty() && tag == DetailsTag::kAuthor && value.empty()) {
            problem = "an author is empty";
        }
        if (problem.empty()) return Status::Ok();
        // A missing key falls back to the place of the whole table.
        if (at == nullptr) at = table_.get(key);
        return Status::InvalidArgument(Place(path_, at ? at->source() : table_.source()) + ": '" +
                                       key + "' in " + where_ + ": " + problem);
    }

    Status Boolean(const char* key, bool* value) {
        // As with String, an absent key leaves *value at the caller's default.
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return Status::Ok();
        const toml::value<bool>* flag = node->as_boolean();
        if (flag == nullptr) return Wrong(*node, key, "true or false");
        *value = flag->get();
        return Status::Ok();
    }

    Status Encoding(const char* key, TextEncoding* encoding) {
        std::string text;
        if (Status s = String(key, &text); !s.ok()) return s;
        // An absent key or an empty string keeps the encoding passed in, so a chapter keeps the
        // book-wide one.
        if (text.empty()) return Status::Ok();
        if (text == "utf-8") {
            *encoding = TextEncoding::kUtf8;
        } else if (text == "raw") {
            *encoding = TextEncoding::kRaw;
        } else {
            // The node must exist here: an absent key would have given an empty string and
            // returned above.
            return Wrong(*table_.get(key), key, "\"utf-8\" or \"raw\"");
        }
        return Status::Ok();
    }

    Status Required(const char* key, const std::string& value) {
        // Passes when the key is present even with an empty value, so title = "" is accepted here.
        if (!value.empty() || table_.contains(key)) return Status::Ok();
        return Status::InvalidArgument(Place(path_, table_.source()) + ": " + where_ + " has no '" +
                                       key + "'");
    }

    // For keys read outside this reader (the chapter list and [details]), so NoOtherKeys does not
    // call them unknown.
    void Mark(const char* key) { seen_.insert(key); }

    Status Problem(const std::string& what) const {
        return Status::InvalidArgument(Place(path_, table_.source()) + ": " + where_ + ": " + what);
    }

    // Every key must be one the reader asked for: a misspelt key is an error, not a default.
    Status NoOtherKeys() const {
        // Reports only the first unknown key in the table's order; the suggestion is drawn from
        // the keys seen so far.
        for (auto&& [key, node] : table_) {
            if (!seen_.count(std::string(key.str()))) {
                std::vector<std::string> known(seen_.begin(), seen_.end());
                return Status::InvalidArgument(Place(path_, key.source()) + ": unknown key '" +
                                               std::string(key.str()) + "' in " + where_ +
                                               DidYouMean(key.str(), known));
            }
        }
        return Status::Ok();
    }

private:
    Status Wrong(const toml::node& node, const char* key, const char* expected) const {
        // The place is the offending node's, so a wrong list element is shown at the element
        // rather than at the key.
        return Status::InvalidArgument(Place(path_, node.source()) + ": '" + key + "' in " +
                                       where_ + " must be " + expected);
    }

public:
    Status BookEncoding(const char* key, ManifestEncoding* encoding) {
        std::string text;
        if (Status s = String(key, &text); !s.ok()) return s;
        // Unlike Encoding, a key that is present but empty is refused below, since "" is neither
        // accepted spelling.
        if (!table_.contains(key)) return Status::Ok();
        if (text == "windows-1252") {
            *encoding = ManifestEncoding::kWindows1252;
        } else if (text == "unicode") {
            *encoding = ManifestEncoding::kUnicode;
        } else {
            return Wrong(*table_.get(key), key, "\"windows-1252\" or \"unicode\"");
        }
        return Status::Ok();
    }

    Status Unencodable(const char* key, Manifest* m) {
        std::string text;
        if (Status s = String(key, &text); !s.ok()) return s;
        if (!table_.contains(key)) return Status::Ok();
        // "closest" is checked before conversion, so it is never taken as a replacement text.
        if (text == "closest") {
            m->unencodable.unencodable = quire::Unencodable::kClosest;
            return Status::Ok();
        }
        std::optional<std::string> byte = LineToWindows1252(text, nullptr);
        // The value must convert to exactly one byte: "?" passes, while "ab" (two bytes) or ""
        // (none) is refused.
        if (!byte || byte->size() != 1) {
            return Wrong(*table_.get(key), key,
                         "\"closest\" or one character Windows-1252 holds, such as \"?\"");
        }
        // A control character in the text would break its lines (CR, LF), end it for the
        // reader (Ctrl-Z) or cut it short (NUL).
        if (static_cast<unsigned char>((*byte)[0]) < 0x20 || (*byte)[0] == '\x7F') {
            // The check runs on the converted byte, so it covers 0x00 to 0x1F and DEL.
            return Wrong(*table_.get(key), key,
                         "\"closest\" or one printable character, not a control character");
        }
        m->unencodable.unencodable = quire::Unencodable::kReplace;
        // The replacement is stored as the Windows-1252 byte, not as the UTF-8 text given.
        m->unencodable.replacement = (*byte)[0];
        return Status::Ok();
    }

private:
    const std::string& path_;
    const toml::table& table_;
    std::string where_;
    // Keys asked for through this reader, present or not; NoOtherKeys refuses any key not in it.
    std::set<std::string> seen_;
};

Status ReadItem(TableReader& reader, const char* key, const char* nameKey, ManifestItem* item) {
    // The item's line is the line of the path key, not of the name key.
    if (Status s = reader.String(key, &item->path, &item->line); !s.ok()) return s;
    if (Status s = reader.String(nameKey, &item->name); !s.ok()) return s;
    // A name alone is refused, because it would name nothing to store.
    if (item->path.empty() && !item->name.empty()) {
        return reader.Problem(std::string("'") + nameKey + "' is given without '" + key + "'");
    }
    // With only a path, the stored name is the path as written.
    if (item->name.empty()) item->name = item->path;
    return Status::Ok();
}

Status ReadChapter(const std::string& path, const toml::table& table, int number,
                   TextEncoding bookEncoding, ManifestChapter* chapter) {
    TableReader reader(path, table, "chapter " + std::to_string(number));
    // The chapter's line is that of its [[chapter]] header, used when a message has no more
    // precise place.
    chapter->line = int(table.source().begin.line);
    // Starts at the book-wide text encoding, which the chapter's own text-encoding key may
    // replace.
    chapter->encoding = bookEncoding;
    Status s = reader.String("title", &chapter->title);
    if (s.ok()) s = reader.String("text", &chapter->text.path, &chapter->text.line);
    if (s.ok()) s = reader.String("source", &chapter->source);
    if (s.ok()) s = reader.Encoding("text-encoding", &chapter->encoding);
    if (s.ok()) s = ReadItem(reader, "picture", "picture-name", &chapter->picture);
    if (s.ok()) s = ReadItem(reader, "sound", "sound-name", &chapter->sound);
    // Unknown keys are checked before the missing text, so a misspelt "text" is reported as
    // unknown rather than as absent.
    if (s.ok()) s = reader.NoOtherKeys();
    if (s.ok() && chapter->text.path.empty()) {
        s = Status::InvalidArgument(Place(path, table.source()) + ": chapter " +
                                    std::to_string(number) + " has no 'text' file");
    }
    if (!s.ok()) return s;
    // The chapter text's name is always its path; there is no text-name key.
    chapter->text.name = chapter->text.path;
    // Only an absent key takes the default; source = "" stays empty.
    if (!table.contains("source")) chapter->source = chapter->text.path;
    return Status::Ok();
}

// The [details] table: every value checked as the writer will check it, with its place.
Status ReadDetails(const std::string& path, const toml::node& node, BookDetails* details) {
    // A scalar or list under 'details' is refused here rather than read as an empty table.
    const toml::table* table = node.as_table();
    if (table == nullptr) {
        return Status::InvalidArgument(Place(path, node.source()) +
                                       ": 'details' must be a [details] table");
    }
    TableReader reader(path, *table, "[details]");
    Status s = reader.StringList("authors", &details->authors);
    // Each detail field is read through a member pointer from kDetailsTexts, under the key name
    // DetailsFieldName gives its tag, and checked at once.
    for (const DetailsText& field : kDetailsTexts) {
        const char* key = DetailsFieldName(field.tag);
        if (s.ok()) s = reader.String(key, &(details->*field.value));
        if (s.ok()) s = reader.Detail(field.tag, key, details->*field.value);
    }
    if (s.ok()) s = reader.NoOtherKeys();
    // Authors are checked after NoOtherKeys, one by one, so each problem points at its own list
    // element.
    if (const toml::array* authors = table->get_as<toml::array>("authors"); s.ok() && authors) {
        for (size_t i = 0; s.ok() && i < details->authors.size(); ++i) {
            s = reader.Detail(DetailsTag::kAuthor, "authors", details->authors[i], authors->get(i));
        }
    }
    if (s.ok()) {
        // Last, checks that need the details as a whole, reported at the [details] table's place.
        if (std::string problem = CheckBookDetails(*details); !problem.empty()) {
            s = reader.Problem(problem);
        }
    }
    return s;
}

}  // namespace

std::string Manifest::Resolve(const std::string& itemPath) const {
    // An absolute path or a manifest in the working directory leaves the path unchanged; "a.png"
    // next to "books/book.toml" becomes "books/a.png".
    if (itemPath.starts_with('/') || directory.empty()) return itemPath;
    return directory + "/" + itemPath;
}

std::vector<InputFile> Manifest::Inputs() const {
    // The manifest comes first, then background and music, then each chapter's text, picture and
    // sound, skipping items that are not present.
    std::vector<InputFile> inputs = {{"the manifest", path}};
    auto add = [&](const std::string& label, const ManifestItem& item) {
        if (item.present()) inputs.push_back({label, Resolve(item.path)});
    };
    add("the background", background);
    add("the music", music);
    for (size_t i = 0; i < chapters.size(); ++i) {
        std::string which = "chapter " + std::to_string(i + 1) + " ";
        add(which + "text", chapters[i].text);
        add(which + "picture", chapters[i].picture);
        add(which + "sound", chapters[i].sound);
    }
    return inputs;
}

namespace {

// The whole manifest, from a regular file of at most kManifestMaxBytes. Opened without
// blocking, so a FIFO or a device named as the manifest is refused rather than waited on.
// Of black and white, the one that stands out more against the colour named (black against
// a name the reader does not know).
std::string BlackOrWhiteAgainst(const std::string& name) {
    const std::optional<uint32_t> colour = LookUpColour(name);
    // A name the reader does not know gets the default text colour.
    if (!colour) return kDefaultTextColour;
    // A tie in contrast ratio gives black.
    return ContrastRatio(*colour, *LookUpColour("white")) >
                   ContrastRatio(*colour, *LookUpColour("black"))
               ? "white"
               : "black";
}

void GiveDefaultColours(Manifest* m) {
    // A line above zero is how the reader marks a colour as given in the manifest.
    const bool window = m->windowColourLine > 0;
    const bool text = m->textColourLine > 0;
    if (!window && !text) {
        // Neither colour given: both defaults. Only one given: the other becomes black or white,
        // whichever stands out more against it. Both given: left as written.
        m->windowColour = kDefaultWindowColour;
        m->textColour = kDefaultTextColour;
    } else if (!window) {
        m->windowColour = BlackOrWhiteAgainst(m->textColour);
    } else if (!text) {
        m->textColour = BlackOrWhiteAgainst(m->windowColour);
    }
}

Status ReadManifestText(const std::string& path, std::string* text) {
    // O_NONBLOCK keeps open from waiting on a FIFO; fstat then refuses it as not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int error = errno;
        return Status::NotFound(path + ": cannot open the manifest: " + std::strerror(error));
    }
    struct stat info {};
    Status status;
    if (::fstat(fd, &info) != 0) {
        status = Status::IoError(path + ": cannot read the manifest: " + std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        status = Status::InvalidArgument(path + ": the manifest is not a regular file");
    } else if (info.st_size > kManifestMaxBytes) {
        status = Status::InvalidArgument(
            path + ": the manifest is " + std::to_string(info.st_size) + " bytes, more than the " +
            std::to_string(kManifestMaxBytes >> 20) + " MiB a manifest may have");
    }
    // A file that grows while it is read is still cut at the bound.
    char buffer[65536];
    // Any failure above sets status and skips the loop; the descriptor is closed on every path
    // after a successful open.
    while (status.ok()) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            status = Status::IoError(path + ": cannot read the manifest: " + std::strerror(errno));
        } else if (n == 0) {
            break;
        } else if (int64_t(text->size()) + n > kManifestMaxBytes) {
            status = Status::InvalidArgument(path + ": the manifest grew past " +
                                             std::to_string(kManifestMaxBytes >> 20) +
                                             " MiB while it was read");
        } else {
            text->append(buffer, size_t(n));
        }
    }
    ::close(fd);
    return status;
}

}  // namespace

Status ReadManifest(const std::string& path, Manifest* manifest) {
    std::string text;
    if (Status s = ReadManifestText(path, &text); !s.ok()) return s;

    toml::table root;
    try {
        // toml++ reports a syntax error by throwing parse_error; its source region gives the
        // place.
        root = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        return Status::InvalidArgument(Place(path, error.source()) + ": " +
                                       std::string(error.description()));
    }

    Manifest m;
    m.path = path;
    size_t slash = path.rfind('/');
    // "books/book.toml" gives "books", "/book.toml" gives "/", and "book.toml" gives "" so Resolve
    // leaves item paths relative.
    m.directory = slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);

    TableReader reader(path, root, "the manifest");
    // The top-level text-encoding sets the default for every chapter; ReadChapter may override it
    // per chapter.
    TextEncoding bookEncoding = TextEncoding::kUtf8;
    Status s = reader.String("title", &m.title, &m.titleLine);
    if (s.ok()) s = reader.String("subtitle", &m.subtitle, &m.subtitleLine);
    if (s.ok()) s = reader.String("window-colour", &m.windowColour, &m.windowColourLine);
    if (s.ok()) s = reader.String("text-colour", &m.textColour, &m.textColourLine);
    if (s.ok()) s = reader.BookEncoding("encoding", &m.encoding);
    if (s.ok()) s = reader.Unencodable("replace-unencodable", &m);
    if (s.ok()) s = reader.Boolean("allow-unknown-colours", &m.allowUnknownColours);
    if (s.ok()) s = ReadItem(reader, "background", "background-name", &m.background);
    if (s.ok()) s = ReadItem(reader, "music", "music-name", &m.music);
    if (s.ok()) s = reader.Boolean("allow-copy", &m.allowCopy);
    if (s.ok()) s = reader.Boolean("allow-print", &m.allowPrint);
    if (s.ok()) s = reader.Boolean("show-instruction", &m.showInstruction);
    if (s.ok()) s = reader.Encoding("text-encoding", &bookEncoding);
    // Both tables are read below from root directly, so they are only marked as known here.
    reader.Mark("chapter");
    reader.Mark("details");
    // A misspelt key first: it is the likely reason a required one seems missing.
    if (s.ok()) s = reader.NoOtherKeys();
    // title = "" passes here, since Required accepts a key that is present.
    if (s.ok()) s = reader.Required("title", m.title);
    if (!s.ok()) return s;
    // Runs only after the colour keys are read, since it tells given colours from absent ones by
    // their lines.
    GiveDefaultColours(&m);
    if (const toml::node* details = root.get("details")) {
        if (Status d = ReadDetails(path, *details, &m.details); !d.ok()) return d;
    }

    if (const toml::node* chapters = root.get("chapter")) {
        const toml::array* list = chapters->as_array();
        // Requiring an array of tables guarantees that as_table below never returns null.
        if (list == nullptr || !list->is_array_of_tables()) {
            return Status::InvalidArgument(Place(path, chapters->source()) +
                                           ": 'chapter' must be a list of [[chapter]] tables");
        }
        for (const toml::node& node : *list) {
            ManifestChapter chapter;
            // Chapters are numbered from 1 in their manifest order, for messages only.
            int number = int(m.chapters.size()) + 1;
            if (Status c = ReadChapter(path, *node.as_table(), number, bookEncoding, &chapter);
                !c.ok()) {
                return c;
            }
            m.chapters.push_back(std::move(chapter));
        }
    }
    *manifest = std::move(m);
    return Status::Ok();
}

}  // namespace quire
