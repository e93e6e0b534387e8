/*
 * Checks the sealed key-value file through its public calls and through the bytes and modes left
 * on disk. Each test works in a folder of its own, holding the data file and, one level down, the
 * key file. A restart is imitated by making a second store over the same two paths. Helpers read,
 * damage and rewrite the files between stores, and the reported status then tells a damaged table
 * from an unusable key.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/ProtectedStore.h"
#include "engine/services/Log.h"

using device::FileProtectedStore;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so a missing file and an empty
// one look alike here.
std::vector<uint8_t> readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<uint8_t>& b, mode_t mode)
{
    {
        // The inner block closes the stream, which flushes the bytes before the mode is set. The
        // explicit chmod also makes the mode independent of the umask and of an older file's mode.
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    ::chmod(p.c_str(), mode);
}

mode_t modeOf(const fs::path& p)
{
    // Zeroed first, so a missing file reads as mode 0 and fails the comparison with 0600. The mask
    // below strips the file type bits.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

class ProtectedStoreTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart, and the removal clears what an earlier process
    // with the same id may have left. The folder is not created here, so a store has to make it,
    // and the one for the key, on its first write.
    ProtectedStoreTest() : dir_(fs::temp_directory_path() / ("qx-protected-" + std::to_string(::getpid())))
    {
        fs::remove_all(dir_);
    }
    ~ProtectedStoreTest() override { fs::remove_all(dir_); }

    FileProtectedStore make() { return FileProtectedStore((dir_ / "protected.dat").string(), (dir_ / "k" / "protected.key").string()); }
    fs::path data() const { return dir_ / "protected.dat"; }
    fs::path key() const { return dir_ / "k" / "protected.key"; }

    fs::path dir_;
};

TEST_F(ProtectedStoreTest, ValuesSurviveARestartAndNeverAppearInTheFileOrTheLog)
{
    engine::ScopedLogCapture log;
    const std::string token = "ACCESS-TOKEN-0123456789";
    {
        auto store = make();
        EXPECT_EQ(store.get("access_token"), std::nullopt);
        ASSERT_TRUE(store.set("access_token", token));
        // An empty value is still a stored value: after the restart it must read as "" and not as
        // absent, unlike the removed password.
        ASSERT_TRUE(store.set("appSecret", ""));
        ASSERT_TRUE(store.set("password", "pw"));
        ASSERT_TRUE(store.remove("password"));
    }
    auto again = make();
    EXPECT_EQ(again.status(), FileProtectedStore::Status::Ok);
    EXPECT_EQ(again.get("access_token"), token);
    EXPECT_EQ(again.get("appSecret"), "");
    EXPECT_EQ(again.get("password"), std::nullopt);

    const std::vector<uint8_t> file = readBytes(data());
    const std::string raw(file.begin(), file.end());
    EXPECT_EQ(raw.find(token), std::string::npos);
    EXPECT_EQ(raw.find("access_token"), std::string::npos);  // key names are sealed too
    EXPECT_EQ(modeOf(key()), 0600u);
    EXPECT_EQ(modeOf(data()), 0600u);
    EXPECT_EQ(fs::file_size(key()), FileProtectedStore::kKeyBytes);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(ProtectedStoreTest, ChangedBytesOrAnotherKeyAreDetectedAndTheFileIsKeptAside)
{
    {
        auto store = make();
        ASSERT_TRUE(store.set("refresh_token", "R"));
    }
    // Kept as the clean starting point, because each case below damages the files and then has the
    // store write new ones.
    const std::vector<uint8_t> good = readBytes(data());
    const std::vector<uint8_t> goodKey = readBytes(key());
    struct Case {
        const char* name;
        long offset;  // byte to flip; negative counts from the end; 99999: swap the key instead
    };
    const Case cases[] = {
        {"magic", 0}, {"nonce", 10}, {"ciphertext", 21}, {"tag", -1}, {"cut", -100000}, {"another key", 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        std::vector<uint8_t> keyBytes = goodKey;
        // One flipped bit keeps the key at its proper size and mode, so the key file passes the
        // checks on those and the failure must come from opening the table. The value -100000 is a
        // marker that drops the last byte; a plain -1 flips a bit in it, at index 59 of a 60-byte
        // file.
        if (c.offset == 99999) keyBytes[5] ^= 0x01;
        else if (c.offset == -100000) bytes.resize(bytes.size() - 1);
        else bytes[size_t(c.offset < 0 ? long(bytes.size()) + c.offset : c.offset)] ^= 0x40;
        writeBytes(data(), bytes, 0600);
        writeBytes(key(), keyBytes, 0600);
        // Removed so that the copy compared below can only come from this case.
        fs::remove(dir_ / "protected.dat.bad");

        auto store = make();
        EXPECT_EQ(store.get("refresh_token"), std::nullopt);
        EXPECT_EQ(store.status(), FileProtectedStore::Status::Tampered);
        EXPECT_EQ(readBytes(dir_ / "protected.dat.bad"), bytes);
        EXPECT_TRUE(store.set("refresh_token", "new"));  // starts afresh beside the kept file
        // A further store must open the new table with the key now on disk, so the recovery lasts
        // beyond the object that made it.
        EXPECT_EQ(make().get("refresh_token"), "new");
        writeBytes(key(), goodKey, 0600);
    }
}

TEST_F(ProtectedStoreTest, AKeyFileOthersCanReadOrOfTheWrongSizeIsRefused)
{
    struct Case {
        const char* name;
        size_t size;
        mode_t mode;
        FileProtectedStore::Status status;
    };
    // Each row breaks one rule only: the wrong modes come with the right size, and the wrong sizes
    // with mode 0600.
    const Case cases[] = {
        {"group readable", 32, 0640, FileProtectedStore::Status::KeyFileUnsafe},
        {"world readable", 32, 0604, FileProtectedStore::Status::KeyFileUnsafe},
        {"short", 31, 0600, FileProtectedStore::Status::KeyFileBad},
        {"long", 33, 0600, FileProtectedStore::Status::KeyFileBad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(key().parent_path());
        writeBytes(key(), std::vector<uint8_t>(c.size, 7), c.mode);
        auto store = make();
        EXPECT_FALSE(store.set("access_token", "T"));
        EXPECT_EQ(store.get("access_token"), std::nullopt);
        EXPECT_EQ(store.status(), c.status);
        // A refused key must not lead to a table being written, neither unsealed nor under some
        // other key.
        EXPECT_FALSE(fs::exists(data()));
        EXPECT_EQ(fs::file_size(key()), c.size);  // left as found
    }
}

TEST(ProtectedStoreSeal, EveryWriteUsesAFreshNonce)
{
    const std::vector<uint8_t> key(32, 1);
    const std::map<std::string, std::string> table = {{"a", "b"}};
    const auto one = FileProtectedStore::seal(table, key);
    const auto two = FileProtectedStore::seal(table, key);
    ASSERT_TRUE(one && two);
    // Same table and same key, so only the nonce can make the results differ.
    EXPECT_NE(*one, *two);
    EXPECT_EQ(FileProtectedStore::open(*one, key), table);
    // A key one byte short gives no result, rather than being padded or read past its end.
    EXPECT_EQ(FileProtectedStore::open(*one, std::vector<uint8_t>(31, 1)), std::nullopt);
}

}  // namespace

TEST_F(ProtectedStoreTest, AnEmptyKeyFileIsMadeAgainOnlyWhileNothingIsSealed)
{
    // Beside no table: an older start died making it; guest sign-in must not fail for good.
    fs::create_directories(key().parent_path());
    // Zero bytes, unlike the 31-byte key refused above, can be replaced here because no table
    // depends on it.
    writeBytes(key(), {}, 0600);
    {
        auto store = make();
        EXPECT_TRUE(store.set("Password", "P"));
        EXPECT_EQ(store.status(), FileProtectedStore::Status::Ok);
    }
    EXPECT_EQ(fs::file_size(key()), FileProtectedStore::kKeyBytes);
    EXPECT_EQ(modeOf(key()), 0600u);
    EXPECT_EQ(make().get("Password"), "P");

    // Beside a table it would have opened: refused, the table left for whoever looks.
    writeBytes(key(), {}, 0600);
    // A new key made now could never open the existing table. Refusing keeps the table usable
    // should the right key be put back.
    auto store = make();
    EXPECT_EQ(store.get("Password"), std::nullopt);
    EXPECT_EQ(store.status(), FileProtectedStore::Status::KeyFileBad);
    EXPECT_TRUE(fs::exists(data()));
}
