#pragma once

// A tiny file system for tests of a full disk, and a scoped environment setting: a tmpfs of a few
// KiB mounted on a folder (root only; where it cannot be mounted, mounted() is false and the test
// skips). Header-only, so the suites of the layers above can use it too.

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace quire::test {

// Sets an environment variable (or, with nullptr, unsets it) for the object's lifetime.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentSetting() {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

class SmallDisk {
public:
    // Mounts a tmpfs of kib KiB on dir, which must exist.
    SmallDisk(std::string dir, int kib) : dir_(std::move(dir)) {
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0700";
        mounted_ =
            ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& path() const { return dir_; }

private:
    std::string dir_;
    bool mounted_ = false;
};

}  // namespace quire::test
