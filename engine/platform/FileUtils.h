#pragma once
#include <string>
#include <vector>

namespace engine {

// Resource lookup and the writable directory.
// A name is resolved against each search path in turn, then against the resource root, so
// both "menumain.plist" and "GameResHD/MainMenu_1/MainMenu_1.json" are found.
class FileUtils {
  public:
    static FileUtils* getInstance();

    // The directory that holds the resource folders ("GameResHD", ...).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }
    // Search paths relative to the root (or absolute).
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an existing file, or "" when there is none. Absolute names are
    // returned as they are when they exist.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // The bytes of a resource; false (and one log line) when it is missing or unreadable.
    bool getFileData(const std::string& name, std::string& out) const;
    std::string getStringFromFile(const std::string& name) const;

    // Ends with a '/'. Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // The per-user default: $XDG_DATA_HOME/sprout/ or ~/.local/share/sprout/.
    static std::string defaultWritablePath();

    static bool readWholeFile(const std::string& path, std::string& out);
    static bool fileExists(const std::string& path);
    static bool makeDirectories(const std::string& dir);

  private:
    std::string root_;
    std::vector<std::string> searchPaths_;
    std::string writable_;
};

}  // namespace engine
