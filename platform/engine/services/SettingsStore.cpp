/*
 * Keeps settings in memory as text and moves them to and from an XML file. load() fills values_
 * when the store is built, the typed getters parse the text on each call, and the setters go
 * through put(), which marks the store dirty on a real change. Nothing reaches the disk until
 * flush(), which destroyInstance() calls for the shared store if it is dirty. If load() meets a
 * file it cannot use, it sets keepFile_, and for the rest of the run flush() writes to the side
 * file.
 */
#include "engine/services/SettingsStore.h"

#include <tinyxml2.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// Checked before parsing, since the XML loader reads the whole file into memory.
constexpr uintmax_t kMaxSettingsBytes = 16u << 20;

std::unique_ptr<SettingsStore>& slot()
{
    static std::unique_ptr<SettingsStore> s;
    return s;
}

template <typename T>
bool parseWhole(const std::string& text, T& out)
{
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    // The whole text must be used up: "12abc" and an empty text fail, and so does a number too
    // large for T.
    return ec == std::errc() && p == e;
}

template <typename T>
std::string shortest(T v)
{
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same value: 0.1f
    // becomes "0.1", not "0.100000001".
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string xmlFor(const std::map<std::string, std::string, std::less<>>& values)
{
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("settings");
    doc.InsertEndChild(root);
    // The map is sorted by key, so the same values give the same file whatever order they were set
    // in.
    for (const auto& [k, v] : values) {
        tinyxml2::XMLElement* item = doc.NewElement("item");
        item->SetAttribute("key", k.c_str());
        item->SetText(v.c_str());
        root->InsertEndChild(item);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize() counts the closing zero byte, which must not end up in the file.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

}  // namespace

SettingsStore& SettingsStore::instance()
{
    if (!slot()) slot() = std::make_unique<SettingsStore>(FileUtils::instance().getWritablePath() + "settings.xml");
    return *slot();
}

void SettingsStore::destroyInstance()
{
    // The store has no destructor that saves, so changes not flushed here would be lost with it.
    if (slot() && slot()->dirty()) slot()->flush();
    slot().reset();
}

SettingsStore::SettingsStore(std::string filePath) : path_(std::move(filePath))
{
    load();
}

void SettingsStore::load()
{
    namespace fs = std::filesystem;
    // A run killed in the middle of a write leaves its temporary beside the file.
    removeStaleTemporaries(path_);
    removeStaleTemporaries(sideFilePath());
    std::error_code ec;
    // With no file keepFile_ stays false, so the first flush() creates the file under its normal
    // name.
    if (!fs::exists(path_, ec)) return;

    const uintmax_t size = fs::file_size(path_, ec);
    if (ec || size > kMaxSettingsBytes) {
        keepFile_ = true;
        log("settings: %s cannot be read (%s); running on defaults and keeping the file as it is",
            path_.c_str(), ec ? ec.message().c_str() : "too large");
        return;
    }
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLError err = doc.LoadFile(path_.c_str());
    const tinyxml2::XMLElement* root = err == tinyxml2::XML_SUCCESS ? doc.RootElement() : nullptr;
    if (!root || std::string_view(root->Name()) != "settings") {
        keepFile_ = true;
        log("settings: %s cannot be parsed (%s); running on defaults and keeping the file as it is",
            path_.c_str(), err != tinyxml2::XML_SUCCESS ? doc.ErrorStr() : "no <settings> root");
        return;
    }
    for (const tinyxml2::XMLElement* item = root->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item")) {
        const char* key = item->Attribute("key");
        if (!key) continue;
        const char* text = item->GetText();
        // GetText() gives null for an empty element, and a string cannot be built from null. If a
        // key appears twice, the later item wins.
        values_[key] = text ? text : "";
    }
}

const std::string* SettingsStore::find(std::string_view key) const
{
    // The map's std::less<> allows a lookup by string_view without building a string.
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::put(std::string_view key, std::string value)
{
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second != value) {
        it->second = std::move(value);
    } else {
        // Setting the value already held leaves dirty_ alone, so it causes no write at the end of
        // the run.
        return;
    }
    dirty_ = true;
}

bool SettingsStore::getBool(std::string_view key, bool def) const
{
    const std::string* v = find(key);
    if (!v) return def;
    if (*v == "true") return true;
    if (*v == "false") return false;
    // Text other than exactly "true" or "false", such as "1", counts as not a bool.
    return def;
}

int SettingsStore::getInt(std::string_view key, int def) const
{
    const std::string* v = find(key);
    int out = 0;
    // "0.75" read as an int gives def, because parsing stops at the point.
    return v && parseWhole(*v, out) ? out : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const
{
    const std::string* v = find(key);
    float out = 0;
    return v && parseWhole(*v, out) ? out : def;
}

double SettingsStore::getDouble(std::string_view key, double def) const
{
    const std::string* v = find(key);
    double out = 0;
    return v && parseWhole(*v, out) ? out : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const
{
    const std::string* v = find(key);
    return v ? *v : std::string(def);
}

void SettingsStore::setBool(std::string_view key, bool value) { put(key, value ? "true" : "false"); }
void SettingsStore::setInt(std::string_view key, int value) { put(key, shortest(value)); }
void SettingsStore::setFloat(std::string_view key, float value) { put(key, shortest(value)); }
void SettingsStore::setDouble(std::string_view key, double value) { put(key, shortest(value)); }
void SettingsStore::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

bool SettingsStore::has(std::string_view key) const
{
    return find(key) != nullptr;
}

void SettingsStore::remove(std::string_view key)
{
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

bool SettingsStore::flush()
{
    const std::string xml = xmlFor(values_);
    if (keepFile_) {
        const std::string side = sideFilePath();
        if (writeFileAtomic(side, xml, kFileMode)) {
            log("settings: %s was unreadable and is kept; saved this run's values to %s", path_.c_str(), side.c_str());
        }
        dirty_ = false;
        // False even when the side file was written, because the settings file itself was not
        // updated.
        return false;
    }
    // A failed write leaves dirty_ as it was, so destroyInstance() tries again if changes are
    // pending.
    if (!writeFileAtomic(path_, xml, kFileMode)) return false;
    dirty_ = false;
    return true;
}

}  // namespace engine
