// Archives written as they stream, read back by libzip (what import uses) and by Python's
// zipfile, a reader written apart from ours.
#include "quire/formats/ZipWriter.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "container/ReplacingFile.h"
#include "quire/epub/EpubArchive.h"
#include "runtime/TempFilesSupport.h"

namespace quire {
namespace {

struct Entry {
    std::string name;
    std::string bytes;
    bool stored = false;
    uint64_t bound = 0;  // the size said when it begins; 0: its own
};

std::string Noise(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes entries (each handed over in pieces of 1000 bytes) through a ReplacingFile.
void WriteArchive(const std::string& path, const std::vector<Entry>& entries,
                  uint64_t zip64From = ZipWriter::kZip64From) {
    ReplacingFile out(path);
    ASSERT_TRUE(out.Open().ok());
    ZipWriter zip(out, 1700000000, zip64From);
    for (const Entry& entry : entries) {
        const uint64_t bound = entry.bound ? entry.bound : entry.bytes.size();
        ASSERT_TRUE(zip.BeginEntry(entry.name, entry.stored, bound).ok());
        for (size_t at = 0; at < entry.bytes.size(); at += 1000)
            ASSERT_TRUE(zip.Write(std::string_view(entry.bytes).substr(at, 1000)).ok());
        ASSERT_TRUE(zip.EndEntry().ok()) << entry.name;
    }
    ASSERT_TRUE(zip.Finish().ok());
    ASSERT_TRUE(out.Commit(/*executable=*/false).ok());
}

// Python's zipfile: its CRC check of every entry, then the names, one a line.
std::string PythonListing(const std::string& path) {
    const std::string command =
        "python3 -c 'import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "print(\"\\n\".join(z.namelist()))' " +
        path + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << output;
    return output;
}

// Stored, deflated, empty and incompressible entries, with and without the ZIP64 records
// (zip64From 0 puts every size, offset and count in them), come back byte for byte.
TEST(ZipWriter, EntriesComeBackWholeWithAndWithoutZip64) {
    const std::vector<Entry> entries = {
        {"mimetype", "application/epub+zip", true},
        {"text/words.xhtml", std::string(300000, 'w') + "end", false},
        {"empty", "", false},
        {"empty-stored", "", true},
        {"noise.bin", Noise(200000), false},
        {"noise-stored.bin", Noise(5000), true},
        // Said to be able to pass 4 GiB: ZIP64 sizes in both headers from the start.
        {"maybe-huge.xhtml", "<p>small after all</p>", false, uint64_t{5} << 30},
    };
    for (uint64_t zip64From : {ZipWriter::kZip64From, uint64_t{0}}) {
        test::TempDir dir;
        const std::string path = dir.path() + "/a.zip";
        WriteArchive(path, entries, zip64From);
        int error = 0;
        zip_t* checked = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        EXPECT_NE(checked, nullptr) << "libzip's consistency check, error " << error;
        if (checked) zip_close(checked);
        EpubArchive archive;
        ASSERT_TRUE(archive.OpenFile(path).ok()) << zip64From;
        std::string names;
        for (const Entry& entry : entries) {
            std::string bytes;
            ASSERT_TRUE(archive.Read(entry.name, &bytes).ok()) << entry.name;
            EXPECT_TRUE(bytes == entry.bytes) << entry.name << " with zip64From " << zip64From;
            names += entry.name + "\n";
        }
        EXPECT_EQ(PythonListing(path), names);
        if (zip64From != 0) {
            // An EPUB's first entry: "mimetype" at byte 30, no extra field, stored as it is.
            const std::string file = ReadAll(path);
            EXPECT_EQ(file.substr(28, 2), std::string(2, '\0'));
            EXPECT_EQ(file.substr(30, 28), "mimetypeapplication/epub+zip");
            EXPECT_EQ(file.find("PK\x06\x06"), std::string::npos) << "a ZIP64 record unasked";
        }
    }
}

// More entries than the classic end record can count: the ZIP64 end record carries them.
TEST(ZipWriter, SeventyThousandEntriesAreAllFound) {
    test::TempDir dir;
    const std::string path = dir.path() + "/many.zip";
    std::vector<Entry> entries;
    entries.reserve(70000);
    for (int i = 0; i < 70000; ++i) entries.push_back({"e" + std::to_string(i), "x", i % 2 == 0});
    WriteArchive(path, entries);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(archive, nullptr) << "libzip error " << error;
    EXPECT_EQ(zip_get_num_entries(archive, 0), 70000);
    zip_close(archive);
    EpubArchive last;
    std::string bytes;
    ASSERT_TRUE(last.OpenFile(path).ok());
    ASSERT_TRUE(last.Read("e69999", &bytes).ok());
    EXPECT_EQ(bytes, "x");
    const std::string listing = PythonListing(path);
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 70000);
}

// An entry that outgrows the bound it was begun with, where that matters, fails instead of
// writing sizes its header cannot hold; nothing after it is written.
TEST(ZipWriter, AnEntryPastItsBoundFails) {
    test::TempDir dir;
    ReplacingFile out(dir.path() + "/bad.zip");
    ASSERT_TRUE(out.Open().ok());
    ZipWriter zip(out, 0, /*zip64From=*/100);
    ASSERT_TRUE(zip.BeginEntry("small", /*stored=*/true, 10).ok());
    ASSERT_TRUE(zip.Write(std::string(200, 'a')).ok());
    EXPECT_FALSE(zip.EndEntry().ok());
    EXPECT_FALSE(zip.Add("next", "b").ok());
    EXPECT_FALSE(zip.Finish().ok());
}

}  // namespace
}  // namespace quire
