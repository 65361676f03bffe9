#include "reader-windows/MciPlayer.h"

#include "container/ItemName.h"
#include "reader-windows/WinApi.h"
#include "runtime/FileSystem.h"
// After windows.h, which it needs.
#include <mmsystem.h>

namespace quire {
namespace {

// The alias every command names the one device by.
constexpr wchar_t kAlias[] = L"quiresound";

bool Send(const std::wstring& command) {
    return ::mciSendStringW(command.c_str(), nullptr, 0, nullptr) == 0;
}

}  // namespace

std::wstring MciPlayer::DeviceTypeFor(const std::string& path) {
    std::string extension = NameExtension(path);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (extension == ".WAV") return L"waveaudio";
    if (extension == ".MID" || extension == ".RMI") return L"sequencer";
    return {};
}

bool MciPlayer::Open(const std::string& path) {
    Close();
    std::wstring command = L"open \"" + WidePath(path) + L"\"";
    if (const std::wstring type = DeviceTypeFor(path); !type.empty()) command += L" type " + type;
    command += std::wstring(L" alias ") + kAlias + L" wait";
    open_ = Send(command);
    return open_;
}

bool MciPlayer::Play() {
    if (!open_) return false;
    return Send(std::wstring(L"play ") + kAlias + L" from 0");
}

bool MciPlayer::Stop() {
    if (!open_) return false;
    return Send(std::wstring(L"stop ") + kAlias + L" wait");
}

void MciPlayer::Close() {
    if (!open_) return;
    Send(std::wstring(L"close ") + kAlias + L" wait");
    open_ = false;
    // A work file the device held is deleted now that it is free.
    RemoveDeferredFiles();
}

}  // namespace quire
