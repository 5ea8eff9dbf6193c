/*
 * Gives a test its own scratch folder on disk and removes it when the object goes out of scope.
 * The process id and a counter shared by the objects of a process form the name, so parallel test
 * programs do not collide.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "BinaryWriter.h"

// A fresh folder under the system's temporary folder, removed with the object.
class TestFolder {
public:
    TestFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("palvexa-engine-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can be reused, so leftovers of an earlier run under the same name are
        // cleared first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        // The error code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would share the folder, and the first of the two destroyed would delete it under the
    // other.
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder path with a trailing "/", as the engine expects model and floor paths.
    std::string path() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return path() + name; }

    // Creates missing parent folders, so the name may contain subfolders, and returns the full
    // path for direct use.
    std::string write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        writeTextFile(file(name), text);
        return file(name);
    }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        writeFile(file(name), bytes);
        return file(name);
    }

private:
    std::filesystem::path path_;
};
