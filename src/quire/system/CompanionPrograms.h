#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace quire {

// The programs that come with quire, named once.
inline constexpr char kReaderProgram[] = "quire-reader";
// The Windows reader, put in front of a book made `--for windows`.
inline constexpr char kWindowsReaderProgram[] = "quire-reader.exe";
inline constexpr char kPictureProgram[] = "quire-picture";
// export and import: the only program that links the EPUB libraries (libzip, libxml2 and what
// they load), so that quire's other commands start without them. quire hands those command
// lines over to it whole (EpubHandOver.h).
inline constexpr char kEpubProgram[] = "quire-epub";

// How long quire-picture may work on one picture or sound, judging or converting it. Far beyond
// what any item the reader can show takes (the slowest known, a metafile at its work budget,
// takes well under a second), and short enough that a command run by hand is seen to go on.
inline constexpr std::chrono::milliseconds kPictureProgramTimeLimit{30000};
// The largest picture file quire-picture may write, in bytes: the reader loads none larger.
inline constexpr uint64_t kPictureProgramOutputLimit = uint64_t{256} << 20;
// The environment quire-picture runs in: it shows nothing, so it never needs a display, and
// one named for the session (QT_QPA_PLATFORM=xcb over ssh or in cron, where there is none)
// would stop it before it reads anything.
inline const std::vector<std::string> kPictureProgramEnvironment = {"QT_QPA_PLATFORM=offscreen"};

// The quire program the user ran: this process's own file, unless SetToolProgram named another
// (in quire-epub, the quire that handed the command line over). Companion programs are looked
// for beside it, and -o may not name it.
std::string ToolProgram();
void SetToolProgram(const std::string& path);

// A regular file this process may execute.
bool IsExecutableFile(const std::string& path);

// A program that comes with quire (kReaderProgram, kPictureProgram, kEpubProgram): beside
// ToolProgram in a build tree, else where an installation puts it (libexec/quire seen from
// bin). The path beside quire when neither exists, for messages.
std::string CompanionProgram(const std::string& name);
// CompanionProgram when it is an executable file there; empty when there is none.
std::string FindCompanionProgram(const std::string& name);

// The program to run as a helper: given (from an option such as --picture-tool) when it is not
// empty, else the companion called name; empty when the one chosen is no executable file.
std::string ChooseProgram(const std::string& given, const std::string& name);

// The first executable file called name in the directories of PATH; empty when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace quire
