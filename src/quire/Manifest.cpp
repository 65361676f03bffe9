/*
 * Reads a TOML manifest into a Manifest. The whole file is read, parsed by toml++, and then the
 * top-level table and each [[chapter]] table are read through a TableReader. The reader records
 * every key it was asked for, so NoOtherKeys can reject any other key. Each chain of reads stops
 * at the first failed Status, and every error names path:line:column where a position is known.
 * The caller's Manifest is assigned only after everything has succeeded. Resolve turns an item
 * path from the manifest into one relative to the working directory.
 */
#include "quire/Manifest.h"

#include <toml++/toml.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace quire {

namespace {

// A begin line of 0 means toml++ has no position for the region, so only the path is given.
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
    // path and table are held by reference, so both must outlive the reader. Here both are locals
    // of the caller.
    TableReader(const std::string& path, const toml::table& table, std::string where)
        : path_(path), table_(table), where_(std::move(where)) {}

    // A missing key leaves *value and *line untouched, so the caller's default stays. The key is
    // still marked as seen either way.
    Status String(const char* key, std::string* value, int* line = nullptr) {
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return Status::Ok();
        const toml::value<std::string>* text = node->as_string();
        if (text == nullptr) return Wrong(*node, key, "a string");
        *value = text->get();
        if (line != nullptr) *line = int(node->source().begin.line);
        return Status::Ok();
    }

    Status Boolean(const char* key, bool* value) {
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return Status::Ok();
        const toml::value<bool>* flag = node->as_boolean();
        if (flag == nullptr) return Wrong(*node, key, "true or false");
        *value = flag->get();
        return Status::Ok();
    }

    // An empty or absent value keeps *encoding as it was. This is how a chapter inherits the
    // book's encoding.
    Status Encoding(const char* key, TextEncoding* encoding) {
        std::string text;
        if (Status s = String(key, &text); !s.ok()) return s;
        if (text.empty()) return Status::Ok();
        if (text == "utf-8") {
            *encoding = TextEncoding::kUtf8;
        } else if (text == "raw") {
            *encoding = TextEncoding::kRaw;
        } else {
            // get(key) cannot be null here, because a non-empty text means String found the key.
            return Wrong(*table_.get(key), key, "\"utf-8\" or \"raw\"");
        }
        return Status::Ok();
    }

    // Only a missing key fails. A key present with "" passes because of the contains test. This
    // must be called after String has filled value.
    Status Required(const char* key, const std::string& value) {
        if (!value.empty() || table_.contains(key)) return Status::Ok();
        return Status::InvalidArgument(Place(path_, table_.source()) + ": " + where_ + " has no '" +
                                       key + "'");
    }

    // Accepts a key that is read some other way, such as the "chapter" array.
    void Mark(const char* key) { seen_.insert(key); }

    Status Problem(const std::string& what) const {
        return Status::InvalidArgument(Place(path_, table_.source()) + ": " + where_ + ": " + what);
    }

    // Every key must be one the reader asked for: a misspelt key is an error, not a default.
    Status NoOtherKeys() const {
        // Only the first unknown key, in the table's iteration order, is reported.
        for (auto&& [key, node] : table_) {
            if (!seen_.count(std::string(key.str()))) {
                return Status::InvalidArgument(Place(path_, key.source()) + ": unknown key '" +
                                               std::string(key.str()) + "' in " + where_);
            }
        }
        return Status::Ok();
    }

  private:
    Status Wrong(const toml::node& node, const char* key, const char* expected) const {
        return Status::InvalidArgument(Place(path_, node.source()) + ": '" + key + "' in " +
                                       where_ + " must be " + expected);
    }

    const std::string& path_;
    const toml::table& table_;
    std::string where_;
    std::set<std::string> seen_;
};

// picture-name without picture is an error. For example, picture = "a.bmp" alone gives the name
// "a.bmp", because the name defaults to the path.
Status ReadItem(TableReader& reader, const char* key, const char* nameKey, ManifestItem* item) {
    if (Status s = reader.String(key, &item->path, &item->line); !s.ok()) return s;
    if (Status s = reader.String(nameKey, &item->name); !s.ok()) return s;
    if (item->path.empty() && !item->name.empty()) {
        return reader.Problem(std::string("'") + nameKey + "' is given without '" + key + "'");
    }
    if (item->name.empty()) item->name = item->path;
    return Status::Ok();
}

Status ReadChapter(const std::string& path, const toml::table& table, int number,
                   TextEncoding bookEncoding, ManifestChapter* chapter) {
    TableReader reader(path, table, "chapter " + std::to_string(number));
    chapter->line = int(table.source().begin.line);
    // Set before the Encoding read, so an absent or empty text-encoding leaves the book's encoding
    // in place.
    chapter->encoding = bookEncoding;
    Status s = reader.String("title", &chapter->title);
    if (s.ok()) s = reader.String("text", &chapter->text.path, &chapter->text.line);
    if (s.ok()) s = reader.String("source", &chapter->source);
    if (s.ok()) s = reader.Encoding("text-encoding", &chapter->encoding);
    if (s.ok()) s = ReadItem(reader, "picture", "picture-name", &chapter->picture);
    if (s.ok()) s = ReadItem(reader, "sound", "sound-name", &chapter->sound);
    if (s.ok()) s = reader.NoOtherKeys();
    // This check comes after NoOtherKeys, so a misspelt key such as "txt" is reported as unknown
    // rather than as a missing text.
    if (s.ok() && chapter->text.path.empty()) {
        s = Status::InvalidArgument(Place(path, table.source()) + ": chapter " +
                                    std::to_string(number) + " has no 'text' file");
    }
    if (!s.ok()) return s;
    // A chapter text has no name key, so its name is always its path.
    chapter->text.name = chapter->text.path;
    // Uses contains rather than empty, so an explicit source = "" stays empty and only an absent
    // key defaults to the text path.
    if (!table.contains("source")) chapter->source = chapter->text.path;
    return Status::Ok();
}

}  // namespace

// For example, with directory "books", "a.txt" becomes "books/a.txt". An absolute path, or a
// manifest in the working directory, is returned unchanged.
std::string Manifest::Resolve(const std::string& itemPath) const {
    if (itemPath.starts_with('/') || directory.empty()) return itemPath;
    return directory + "/" + itemPath;
}

Status ReadManifest(const std::string& path, Manifest* manifest) {
    // Binary mode hands the bytes to the parser exactly as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::NotFound(path + ": cannot open the manifest");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() counts as a failure, because reaching the end of the file is how the copy is
    // meant to stop.
    if (in.bad()) return Status::IoError(path + ": cannot read the manifest");

    toml::table root;
    try {
        root = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        // A parse error becomes a Status with the error's position instead of escaping as an
        // exception.
        return Status::InvalidArgument(Place(path, error.source()) + ": " +
                                       std::string(error.description()));
    }

    Manifest m;
    m.path = path;
    size_t slash = path.rfind('/');
    // "dir/m.toml" gives "dir" and "m.toml" gives "". "/m.toml" gives "/", since slash 0 keeps the
    // root rather than an empty directory.
    m.directory = slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);

    TableReader reader(path, root, "the manifest");
    // utf-8 unless the manifest says otherwise. It is handed to every chapter as its default.
    TextEncoding bookEncoding = TextEncoding::kUtf8;
    Status s = reader.String("title", &m.title);
    if (s.ok()) s = reader.String("subtitle", &m.subtitle);
    if (s.ok()) s = reader.String("window-colour", &m.windowColour);
    if (s.ok()) s = reader.String("text-colour", &m.textColour);
    if (s.ok()) s = reader.Boolean("allow-unknown-colours", &m.allowUnknownColours);
    if (s.ok()) s = ReadItem(reader, "background", "background-name", &m.background);
    if (s.ok()) s = ReadItem(reader, "music", "music-name", &m.music);
    if (s.ok()) s = reader.Boolean("allow-copy", &m.allowCopy);
    if (s.ok()) s = reader.Boolean("allow-print", &m.allowPrint);
    if (s.ok()) s = reader.Boolean("show-instruction", &m.showInstruction);
    if (s.ok()) s = reader.Encoding("text-encoding", &bookEncoding);
    // Required runs after all the reads, so a wrongly typed title is reported as a type error
    // first.
    if (s.ok()) s = reader.Required("title", m.title);
    if (s.ok()) s = reader.Required("window-colour", m.windowColour);
    if (s.ok()) s = reader.Required("text-colour", m.textColour);
    // Marked so NoOtherKeys accepts it. Its contents are checked below.
    reader.Mark("chapter");
    if (s.ok()) s = reader.NoOtherKeys();
    if (!s.ok()) return s;

    if (const toml::node* chapters = root.get("chapter")) {
        const toml::array* list = chapters->as_array();
        // is_array_of_tables guarantees that node.as_table() in the loop is not null.
        if (list == nullptr || !list->is_array_of_tables()) {
            return Status::InvalidArgument(Place(path, chapters->source()) +
                                           ": 'chapter' must be a list of [[chapter]] tables");
        }
        for (const toml::node& node : *list) {
            ManifestChapter chapter;
            // Numbering starts at 1, for messages.
            int number = int(m.chapters.size()) + 1;
            if (Status c = ReadChapter(path, *node.as_table(), number, bookEncoding, &chapter);
                !c.ok()) {
                return c;
            }
            m.chapters.push_back(std::move(chapter));
        }
    }
    *manifest = std::move(m);
    // On a chapter error the function returns earlier, so *manifest is left as it was.
    return Status::Ok();
}

}  // namespace quire
