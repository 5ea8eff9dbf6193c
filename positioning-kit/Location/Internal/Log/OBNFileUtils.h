#pragma once
// The folders of session recordings: per user, a logs folder with one archive folder per building
// and a temporary folder holding one folder per run.
#include <filesystem>
#include <string>

class OBNFileUtils {
public:
    static std::filesystem::path documentsPath();
    // "orbena/users/" and the MD5 of the account's e-mail, or of its user name without one.
    static std::string getUserDirectory();
    static std::filesystem::path getLogsPath();
    static std::filesystem::path getTemporaryLogsPath();
    // Empty when no building is given.
    static std::filesystem::path getLogsPathWithBuilding(const std::string& building);
    static std::filesystem::path getLogsPathWithBuilding(const std::string& building, const std::string& file);
    // Writes a console line when the folder cannot be made.
    static bool createDirectoryIfItDoesNotExist(const std::filesystem::path& path);
};
