#pragma once

// The key-value settings the client keeps between runs ("Sound", "Zhuobu", "openid", ...).
// Values live in memory as text and are written as one XML file:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <settings>
//     <item key="Sound">0.75</item>
//   </settings>
//
// Numbers are written in their shortest exact form, so a value read back is the value stored.
// A typed get of a missing key, or of a text that is not of that type, gives the caller's default.
//
// A file that exists but cannot be read or parsed is left untouched: the store runs on defaults
// and flush() writes to "<file>.unsaved" beside it instead, so the player's file is never replaced
// by defaults and what this run changed is still on disk for inspection.

#include <map>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    // The owner's only: the settings hold the player's own choices and ids.
    static constexpr unsigned kFileMode = 0600;

    // The shared store lives in the writable folder as "settings.xml", loaded on first use.
    static SettingsStore& instance();
    // Flushes pending changes, then drops the shared store (end of run, or between tests).
    static void destroyInstance();

    // Loads `filePath` now; a missing file is an empty store.
    explicit SettingsStore(std::string filePath);

    bool getBool(std::string_view key, bool def = false) const;
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    double getDouble(std::string_view key, double def = 0.0) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;

    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string_view value);

    bool has(std::string_view key) const;
    void remove(std::string_view key);

    // Writes every value. False when the write failed or went to the side file.
    bool flush();
    bool dirty() const { return dirty_; }
    // True when the file on disk could not be read and is being kept as it is.
    bool keepingUnreadableFile() const { return keepFile_; }
    const std::string& filePath() const { return path_; }
    std::string sideFilePath() const { return path_ + ".unsaved"; }

private:
    void load();
    const std::string* find(std::string_view key) const;
    void put(std::string_view key, std::string value);

    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
    bool dirty_ = false;
    bool keepFile_ = false;
};

}  // namespace engine
