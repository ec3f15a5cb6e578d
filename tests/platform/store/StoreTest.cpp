/*
 * Drives Store against real files in a temporary folder: a test plants files, opens a store,
 * changes and flushes it, then compares the folder, the values and the text on stderr with what it
 * expects. The fixture points TARVELIN_STORE_DIR at its folder, and closeAll is what makes the
 * next open read the disk instead of returning the instance in use. Since flush may return before
 * the second copy is written, tests that look at the copy call waitUntilSynced first. Disk errors
 * come from a hook that maps a step and a path to an errno, with 0 letting the step proceed. Lock
 * tests fork a child or take the lock by hand.
 */
#include "platform/store/Store.h"
#include "platform/app/App.h"
#include "platform/store/StoreFaults.h"
#include "platform/time/Clock.h"

#include "../support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Store;
using Step = platform::storefaults::Step;

// Binary mode keeps carriage returns and NUL bytes, so comparisons are byte for byte. A missing
// file reads as an empty string, just like an empty one; where the difference matters, ask
// fs::exists or filesInFolder.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are there for the next line to read or time.
void writeText(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

using Values = std::map<std::string, std::int64_t>;

// The entries of a store file, read without the store.
Values valuesIn(const fs::path& path) {
    // More lenient than a check of the format: comment lines and lines without '=' are skipped,
    // spaces leave the key and a repeated key keeps its last value. "  credits = 25000" gives
    // credits 25000, since stoll skips the blank before the number. A value that is not a number
    // makes stoll throw.
    Values values;
    std::istringstream in(readText(path));
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (!line.starts_with('#') && equals != line.npos) {
            std::string key = line.substr(0, equals);
            std::erase(key, ' ');
            values[key] = std::stoll(line.substr(equals + 1));
        }
    }
    return values;
}

// What stands under a store file's name in a test's folder.
enum class Standing { File, Folder, Fifo, Device, LinkToFolder, LinkToDevice };

// A save that a writer left under a temporary name: "<file>" + suffix, modified `seconds` after
// the file.
struct Left {
    std::string suffix, text;
    // Added to kSaved: 10 makes the save newer than the file, -10 older.
    int seconds;
};

// When the file of a test's folder was last modified: a while ago, so that the saves left can
// be timed before and after it.
const std::time_t kSaved = std::time(nullptr) - 1000;

// Sets the access and modification times to a whole second, on a link itself and not on its
// target. ASSERT_EQ leaves just the function it stands in, which must therefore return void; after
// a failure the calling test still runs on.
void setModified(const fs::path& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Puts `text` at `path` as a file, or something else there.
void place(const fs::path& path, const std::string& text, Standing standing) {
    // The text is used for File alone; the other kinds ignore it.
    switch (standing) {
    case Standing::File:
        writeText(path, text);
        // Writing stamps the file with the present time, so the time is set afterwards. Without it
        // the file would be newer than the saves left at kSaved + 10.
        setModified(path, kSaved);
        return;
    case Standing::Folder:
        fs::create_directory(path);
        // The entry keeps the folder from being empty, so a plain remove fails on it, and it shows
        // whether the contents survive.
        writeText(path / "keep", "x");
        return;
    case Standing::Fifo:
        // Opening a FIFO for reading in blocking mode waits for a writer, and none comes here:
        // code that opened it that way would hang the test.
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        return;
    case Standing::Device:
        // Making a device node takes root, so the caller leaves this kind out for other users.
        ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0); // like /dev/null
        return;
    case Standing::LinkToFolder:
        // The target exists, so following the link finds a folder and not a dangling name.
        fs::create_directory_symlink(fs::temp_directory_path(), path);
        return;
    case Standing::LinkToDevice:
        fs::create_symlink("/dev/null", path);
        return;
    }
}

// A name keeps its open instance until closeAll. Closing at both ends stops a test from meeting a
// store that another one left open, and TearDown runs while the members below, the folder among
// them, still exist.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Store::closeAll(); }
    void TearDown() override { Store::closeAll(); }

    fs::path file(const std::string& name = "tarvelinapp") const {
        return dir.path() / (name + ".store");
    }
    fs::path secondCopy() const { return file().string() + ".copy"; }
    // The second copy that older versions kept, one save behind.
    fs::path legacyCopy() const { return file().string() + ".prev"; }
    // Directory order is unspecified, so the names are sorted to compare with a fixed list. The
    // lock file is left out because it is no saved data. Subfolders count by name and are not
    // entered.
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != ".tarvelin-lock")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The text of a file that flush wrote with these values.
    std::string savedText(std::initializer_list<std::pair<const char*, std::int64_t>> values) {
        // Goes through a real flush so that the text carries a valid checksum; tests then plant it
        // under other names or damage it. It closes the open stores on the way, so call it before
        // opening the store under test.
        auto store = Store::open("scratch");
        for (auto [key, value] : values)
            store->set(key, value);
        EXPECT_TRUE(store->flush());
        // The copy has to be finished before the removals below, or a writer still at work could
        // put it back after its deletion.
        EXPECT_TRUE(store->waitUntilSynced());
        std::string text = readText(store->path());
        Store::closeAll();
        // The shared pointer keeps the instance alive past closeAll, so its paths can still be
        // asked for.
        fs::remove(store->path());
        fs::remove(store->secondCopyPath());
        return text;
    }

    // Must stay above env: members are built in the order of declaration, and env's initialiser
    // reads this path.
    fixtures::TempDir dir;
    fixtures::ScopedEnv env{"TARVELIN_STORE_DIR", dir.path().string()};
};

TEST_F(StoreTest, ValuesSurviveAReopen) {
    // The two ends of the 64-bit range show that saving and parsing lose no digit and do not
    // overflow.
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    {
        auto store = Store::open("tarvelinapp");
        EXPECT_FALSE(store->has("credits"));
        store->set("credits", 1200);
        store->set("l", -50);
        store->set("min", kMin);
        store->set("max", kMax);
        store->set("gone", 7);
        store->remove("gone");
        store->remove("never-there");
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(store->path(), file());
    }
    // The first handle went out of scope with its block, and closeAll drops the instance, so what
    // follows can come only from the disk.
    Store::closeAll();
    auto store = Store::open("tarvelinapp");
    EXPECT_EQ(store->get("credits"), 1200);
    EXPECT_EQ(store->get("l"), -50);
    EXPECT_EQ(store->get("min"), kMin);
    EXPECT_EQ(store->get("max"), kMax);
    EXPECT_FALSE(store->has("gone"));
    EXPECT_EQ(store->get("gone"), std::nullopt);
}

TEST_F(StoreTest, OneInstancePerNameUntilCloseAll) {
    auto a = Store::open("tarvelinapp");
    a->set("age", 3);
    EXPECT_EQ(Store::open("tarvelinapp"), a);
    EXPECT_NE(Store::open("other"), a);
    Store::closeAll();
    auto b = Store::open("tarvelinapp");
    // The old handle a is still held, so the new instance cannot reuse its address and make the
    // two pointers equal by chance. That closeAll does not save unflushed values shows in the next
    // line.
    EXPECT_NE(b, a);
    EXPECT_FALSE(b->has("age")); // never flushed
}

TEST_F(StoreTest, TheFileIsReadableText) {
    auto store = Store::open("tarvelinapp");
    store->set("l", 10000);
    store->set("credits", 0);
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(store->waitUntilSynced());
    const std::string text = readText(file());
    EXPECT_TRUE(text.starts_with("# tarvelin store 1\n# checksum ")) << text;
    // The keys were set as l, then credits, yet are expected sorted, without spaces around '=' and
    // with a newline after the last entry.
    EXPECT_TRUE(text.ends_with("\ncredits=0\nl=10000\n")) << text;
    EXPECT_EQ(filesInFolder(),
              (std::vector<std::string>{"tarvelinapp.store", "tarvelinapp.store.copy"}));
}

TEST_F(StoreTest, NamesAndKeysMustBePlainFileNames) {
    const std::string tooLong(Store::kMaxNameLength + 1, 'a');
    // The explicit length 3 keeps the NUL inside the string; built from the literal alone it would
    // stop after "a" and test a valid name.
    const std::string withNul("a\0b", 3);
    for (std::string bad : {std::string(), std::string(".."), std::string("../x"),
                            std::string("a/b"), std::string("/etc/passwd"), std::string("a\\b"),
                            std::string("x..y"), std::string("with space"),
                            std::string("caf\xc3\xa9"), std::string("a=b"), tooLong, withNul}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Store::isValidName(bad));
        EXPECT_THROW(Store::open(bad), std::invalid_argument);
        // The rule for store names also holds for keys, but the calls differ: set throws, while
        // has, get and remove treat a bad key as an absent one. An exception from remove would end
        // the test here.
        auto store = Store::open("tarvelinapp");
        EXPECT_THROW(store->set(bad, 1), std::invalid_argument);
        EXPECT_FALSE(store->has(bad));
        EXPECT_EQ(store->get(bad), std::nullopt);
        store->remove(bad);
    }
    for (const char* good : {"tarvelinapp", "a.b", "A-1_x", "bet1", "x"})
        EXPECT_TRUE(Store::isValidName(good)) << good;
    // Nothing was flushed, so opening a store and refusing names must leave no data file behind.
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
}

TEST_F(StoreTest, ACorruptFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string good = savedText({{"credits", 500}, {"l", 9000}});
    std::string changed = good;
    // The new number is as long as the old one and just as valid, so only the checksum can tell
    // that the value was changed.
    changed.replace(changed.find("500"), 3, "900");
    std::string withoutChecksum = good;
    // Erases from "# checksum" up to and including its newline, hence the + 1. What remains is the
    // header followed by credits=500 and l=9000. A file without a checksum is accepted, so the
    // lines appended in the cases below are refused for their own fault and not for a checksum
    // that no longer fits.
    withoutChecksum.erase(withoutChecksum.find("# checksum"),
                          withoutChecksum.find('\n', withoutChecksum.find("# checksum")) -
                              withoutChecksum.find("# checksum") + 1);
    // The length is given because the literal contains NUL bytes, at which a string built from the
    // pointer alone would end.
    const std::string junk("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    const struct {
        const char* what;
        // Some cuts leave text that still parses. Dropping the last 4 characters turns "l=9000"
        // and its newline into "l=9", and cutting before "l=9000" leaves a complete credits line;
        // the checksum gives both away. The two huge numbers lie one above and one below the range
        // of a 64-bit integer.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"binary junk", junk},
        {"no header", "credits=5\n"},
        {"truncated in the header", good.substr(0, 10)},
        {"truncated after the header", "# tarvelin store 1\n"},
        {"truncated in an entry", good.substr(0, good.size() - 4)},
        {"truncated after an entry", good.substr(0, good.find("l=9000"))},
        {"value changed, checksum kept", changed},
        {"damaged checksum", "# tarvelin store 1\n# checksum 12zz\ncredits=5\n"},
        {"not a number", withoutChecksum + "bet=lots\n"},
        {"fraction", withoutChecksum + "bet=1.5\n"},
        {"huge number", withoutChecksum + "bet=9223372036854775808\n"},
        {"huge negative", withoutChecksum + "bet=-9223372036854775809\n"},
        {"no value", withoutChecksum + "bet=\n"},
        {"no equals sign", withoutChecksum + "bet\n"},
        {"bad key", withoutChecksum + "b/t=1\n"},
        {"repeated key", withoutChecksum + "l=1\n"},
        {"a stray comment", withoutChecksum + "# note\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Close first, so that the open below reads the planted file. The emptied folder makes
        // number 1 the free one for the file set aside, which the check on ".corrupt-1" depends
        // on.
        Store::closeAll();
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        writeText(file(), c.text);
        testing::internal::CaptureStderr();
        auto store = Store::open("tarvelinapp");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(store->has("credits"));
        EXPECT_FALSE(store->has("l"));
        // One newline means one message, however many things are wrong with the file.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("corrupt"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(readText(file().string() + ".corrupt-1"), c.text);
        // After a corrupt start the name must be free again and the store able to save.
        store->set("credits", 1);
        EXPECT_TRUE(store->flush());
    }
}

TEST_F(StoreTest, EachCorruptFileGetsItsOwnName) {
    for (int n = 1; n <= 3; ++n) {
        Store::closeAll();
        // The text differs from round to round on purpose: bytes that are already kept under a
        // ".corrupt-N" name are not kept a second time, and the number would then stay at 1.
        writeText(file(), "rubbish " + std::to_string(n));
        testing::internal::CaptureStderr();
        Store::open("tarvelinapp");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(readText(file().string() + ".corrupt-" + std::to_string(n)),
                  "rubbish " + std::to_string(n));
    }
}

TEST_F(StoreTest, ADamagedFileIsKeptOnceAndTheOldestKeptMakesRoom) {
    const std::string good = savedText({{"credits", 500}});
    // Two characters less turn "credits=500" and its newline into "credits=50": a valid entry with
    // a wrong value, which the checksum exposes.
    const std::string damaged = good.substr(0, good.size() - 2);
    const auto kept = [this](int n) {
        return fs::path(file().string() + ".corrupt-" + std::to_string(n));
    };
    // The highest number the test fills: with 1 to 999 taken, the store is expected to reuse one
    // and not to go on to 1000.
    constexpr int kAll = 999;
    const struct {
        const char* what;
        // Runs after the damaged file and the good copy are planted, so it may replace them. The
        // hard link case does so: the file then shares its inode with kept(2), and a POSIX rename
        // between two names of one file succeeds but leaves both, so the old name needs other
        // handling.
        std::function<void()> arrange;
        int keptAs;     // the N of the name it is kept under
        int keptFiles;  // how many ".corrupt-N" there are after the opens
        bool cannotPut; // the restored file cannot be put in place at these opens
    } cases[] = {
        {"its bytes already kept under another name", [&] { writeText(kept(4), damaged); }, 4, 1,
         false},
        {"the file is a second name of a kept one",
         [&] {
             writeText(kept(2), damaged);
             fs::remove(file());
             fs::create_hard_link(kept(2), file());
         },
         2, 1, false},
        {"every number taken: the oldest kept, the lower of two, makes room",
         [&] {
             for (int n = 1; n <= kAll; ++n) {
                 writeText(kept(n), "kept " + std::to_string(n));
                 // Numbers 500 and 700 are 200 seconds older than kSaved, the rest 100. Two files
                 // thus tie for the oldest, and the lower number, 500, has to give way.
                 setModified(kept(n), kSaved - (n == 500 || n == 700 ? 200 : 100));
             }
         },
         500, kAll, false},
        {"starts that cannot put the restored file in place keep it once", [] {}, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store::closeAll();
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        writeText(file(), damaged);
        writeText(secondCopy(), good);
        c.arrange();
        // Fails only the step that puts a file in place under the store's own name. Renames to
        // other names, such as setting the damaged file aside, still work.
        platform::storefaults::setHook([&](Step step, const fs::path& path) {
            return c.cannotPut && step == Step::Rename && path == file() ? ENOSPC : 0;
        });
        std::string said;
        // Three starts meet the same damaged bytes when the restored file cannot be put in place,
        // and still one kept file may result. The text of the last start is the one checked.
        for (int open = 0; open < (c.cannotPut ? 3 : 1); ++open) {
            Store::closeAll();
            testing::internal::CaptureStderr();
            EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 500);
            said = testing::internal::GetCapturedStderr();
        }
        platform::storefaults::setHook({});
        // The semicolon closes the name, so that ".corrupt-1" is not found inside ".corrupt-10".
        EXPECT_NE(said.find("kept as " + kept(c.keptAs).string() + ";"), std::string::npos) << said;
        EXPECT_EQ(readText(kept(c.keptAs)), damaged);
        const auto names = filesInFolder();
        // In the full case the count must stay at 999: one kept file was replaced, none was added.
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) {
                                    return name.find(".corrupt-") != std::string::npos;
                                }),
                  c.keptFiles);
        if (c.keptAs == 500) {
            EXPECT_EQ(readText(kept(700)), "kept 700");
        }
        // Saving goes on.
        auto store = Store::open("tarvelinapp");
        store->set("credits", 4242);
        EXPECT_TRUE(store->flush());
        EXPECT_TRUE(store->waitUntilSynced());
        Store::closeAll();
        // With the hook gone, the save has to mend the file as well: the next open finds the new
        // value and has nothing to report.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 4242);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(StoreTest, AHandEditedFileWithoutItsChecksumIsAccepted) {
    // Mixes CRLF and LF line ends, blank lines, spaces around key and value, and a last line
    // without a newline. With no checksum line there is nothing to compare, and the entries are
    // taken as they stand.
    writeText(file(), "# tarvelin store 1\r\n\r\n  credits = 25000 \r\nl=-3\n\nhighs=10000");
    auto store = Store::open("tarvelinapp");
    EXPECT_EQ(store->get("credits"), 25000);
    EXPECT_EQ(store->get("l"), -3);
    EXPECT_EQ(store->get("highs"), 10000);
    EXPECT_FALSE(fs::exists(file().string() + ".corrupt-1"));
}

TEST_F(StoreTest, AFailedWriteKeepsTheOldFile) {
    auto store = Store::open("tarvelinapp");
    store->set("credits", 100);
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(store->waitUntilSynced());
    const std::string before = readText(file());
    bool full = true;
    // The hook reads full by reference, so the test switches the fault on and off by changing the
    // variable. Failing the write to the file alone leaves the second copy out of the fault.
    platform::storefaults::setHook([&](Step step, const fs::path& path) {
        return full && step == Step::Write && path == file() ? ENOSPC : 0;
    });
    store->set("credits", 999);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->flush());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not saved"), std::string::npos) << said;
    // The refused flush leaves no work outstanding, so waiting reports success even though the
    // value was not saved.
    EXPECT_TRUE(store->waitUntilSynced());
    EXPECT_EQ(readText(file()), before);
    full = false;
    // No new set is needed: 999 stayed in memory through the failed flush and is written now. The
    // flush at the end of the test fails again, which shows that flush writes even if no value
    // changed since the last one.
    EXPECT_TRUE(store->flush());
    full = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->flush());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos)
        << "told again after a flush that went through";
    // The hook holds references to this test's locals and stays in place until it is replaced, so
    // it has to go before they do.
    platform::storefaults::setHook({});
    Store::closeAll();
    EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 999);
}

TEST_F(StoreTest, AnUnreadableFileIsNeverOverwritten) {
    // A folder under the file's name stands for something that may be valuable: the store must
    // leave it and its contents alone and still keep the values.
    fs::create_directory(file()); // cannot be read as a store file
    fs::path inside = file() / "keep";
    writeText(inside, "x");
    testing::internal::CaptureStderr();
    auto store = Store::open("tarvelinapp");
    store->set("credits", 1);
    EXPECT_TRUE(store->flush()); // to the second copy alone
    EXPECT_TRUE(store->waitUntilSynced());
    // The capture covers open, flush and the writing of the copy, so a message from a later step
    // is in it too.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("there is no second copy, starting empty"), std::string::npos) << said;
    EXPECT_EQ(readText(inside), "x");
    EXPECT_EQ(valuesIn(secondCopy()), (Values{{"credits", 1}}));
}

TEST_F(StoreTest, ACopyThatCannotBeReadIsNeverSavedOver) {
    const std::string copied = savedText({{"credits", 500}});
    writeText(secondCopy(), copied);
    // The file is missing and the copy exists but gives an I/O error, so the store cannot know
    // what it would replace. It is expected to refuse the flush and write neither, since the
    // unread copy may be the only good data.
    platform::storefaults::setHook([&](Step step, const fs::path& path) {
        return step == Step::Read && path == secondCopy() ? EIO : 0;
    });
    testing::internal::CaptureStderr();
    auto store = Store::open("tarvelinapp");
    store->set("credits", 1);
    EXPECT_FALSE(store->flush());
    const std::string said = testing::internal::GetCapturedStderr();
    platform::storefaults::setHook({});
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(readText(secondCopy()), copied);
    // One line comes from the open and one from the refused flush; the next two checks look for
    // them in turn.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(
        said.find("is missing and the second copy " + secondCopy().string() + " cannot be read"),
        std::string::npos)
        << said;
    EXPECT_NE(said.find("not saved to " + file().string() +
                        " (its second copy could not be read at the start"),
              std::string::npos)
        << said;
    // Drops the value 1 that was set in memory. With the read fault cleared, the copy yields its
    // 500 untouched.
    Store::closeAll();
    EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 500);
}

TEST_F(StoreTest, TheFolderComesFromTheEnvironmentOrTheUserDataFolder) {
    {
        // Neither "a" nor "b" exists yet, so saving has to create the folders on the way.
        fixtures::ScopedEnv nested{"TARVELIN_STORE_DIR", (dir.path() / "a" / "b").string()};
        auto store = Store::open("tarvelinapp");
        store->set("age", 1);
        ASSERT_TRUE(store->flush());
        ASSERT_TRUE(store->waitUntilSynced());
        EXPECT_TRUE(fs::exists(dir.path() / "a" / "b" / "tarvelinapp.store"));
    }
    // Without this, the next block would get the instance already open under the name, along with
    // its old folder.
    Store::closeAll();
    {
        fixtures::ScopedEnv unset{"TARVELIN_STORE_DIR", std::nullopt};
        fixtures::ScopedEnv data{"XDG_DATA_HOME", (dir.path() / "xdg").string()};
        auto store = Store::open("tarvelinapp");
        // Two levels up from the file is the "tarvelin" folder; the name of the folder between
        // them is left open.
        EXPECT_EQ(store->path().parent_path().parent_path(), dir.path() / "xdg" / "tarvelin");
        store->set("age", 2);
        EXPECT_TRUE(store->flush());
    }
    Store::closeAll();
    {
        writeText(dir.path() / "plain-file", "");
        // The folder's path is an ordinary file, so nothing can be saved below it, and flush must
        // report that and not throw.
        fixtures::ScopedEnv blocked{"TARVELIN_STORE_DIR", (dir.path() / "plain-file").string()};
        auto store = Store::open("tarvelinapp");
        store->set("age", 3);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store->flush());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
    }
}

TEST_F(StoreTest, AFolderThatCannotBeMadeSaysWhy) {
    writeText(dir.path() / "plain-file", "");
    // A folder below an ordinary file cannot be made; the system answers ENOTDIR, whose text the
    // message has to carry.
    fixtures::ScopedEnv blocked{"TARVELIN_STORE_DIR", (dir.path() / "plain-file" / "sub").string()};
    auto store = Store::open("tarvelinapp");
    // A folder that cannot be used must not be mistaken for one that another process holds.
    EXPECT_FALSE(store->heldElsewhere());
    store->set("age", 3);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->flush());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot create the folder " + (dir.path() / "plain-file").string()),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(std::error_code(ENOTDIR, std::generic_category()).message()),
              std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The same failure at the next flushes is not told again.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(StoreTest, AfterEveryFlushBothCopiesHoldTheLatestValues) {
    auto store = Store::open("tarvelinapp");
    for (std::int64_t credits : {1, 2, 3}) {
        SCOPED_TRACE(credits);
        store->set("credits", credits);
        ASSERT_TRUE(store->flush());
        ASSERT_TRUE(store->waitUntilSynced());
        EXPECT_EQ(valuesIn(file()), (Values{{"credits", credits}}));
        // Compares the bytes, so header and checksum have to agree as well as the values.
        EXPECT_EQ(readText(secondCopy()), readText(file()));
    }
    EXPECT_EQ(filesInFolder(),
              (std::vector<std::string>{"tarvelinapp.store", "tarvelinapp.store.copy"}));
}

TEST_F(StoreTest, AFolderOfAnOlderVersionIsBroughtToTwoCurrentCopies) {
    const std::string older = savedText({{"credits", 1100}});
    const std::string newer = savedText({{"credits", 1200}});
    writeText(file(), newer);
    writeText(legacyCopy(), older); // the state before the last save
    // The handle is gone at the end of the statement, but the instance stays open, and syncAll
    // waits for its writer. No flush is called: opening alone has to write the second copy and
    // clear away the ".prev" file.
    EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 1200);
    ASSERT_TRUE(Store::syncAll());
    EXPECT_EQ(readText(secondCopy()), newer);
    EXPECT_EQ(filesInFolder(),
              (std::vector<std::string>{"tarvelinapp.store", "tarvelinapp.store.copy"}));
}

TEST_F(StoreTest, AFileThatIsDamagedUnreadableOrMissingIsRestoredFromAGoodCopy) {
    const std::string older = savedText({{"credits", 500}, {"l", 9000}});
    const std::string newer = savedText({{"credits", 700}, {"l", 8000}});
    const std::string newest = savedText({{"credits", 900}});
    const std::string later = savedText({{"credits", 950}});
    // Accepted as a file or as the copy, because people may edit those. The text below has the
    // same form but is planted as a save left over, where a missing checksum means it cannot be
    // known to be whole.
    const std::string handEdited = "# tarvelin store 1\ncredits = 300\n";
    const std::string unsealed = "# tarvelin store 1\ncredits=990\n"; // without its checksum
    // Three characters less turn "l=8000" and its newline into "l=80", which still parses.
    const std::string damaged = newer.substr(0, newer.size() - 3);
    const std::optional<std::string> none;
    const std::string store = "tarvelinapp.store", copy = store + ".copy",
                      aside = store + ".corrupt-1", copyAside = copy + ".corrupt-1";
    const auto left = [](std::string suffix, std::string text, int seconds) {
        return Left{std::move(suffix), std::move(text), seconds};
    };
    const struct {
        const char* what;
        // Absent means no such file, whereas "" is an empty file. For a folder, FIFO, device or
        // link the text is ignored, but it must still be given, or nothing is placed.
        std::optional<std::string> current, copy, legacy;
        bool unreadable;                     // the file cannot be read once (mode 000, EIO)
        std::optional<std::int64_t> credits; // what the store holds after the open
        std::string says;                    // in its one line; empty: nothing said
        // Sorted as filesInFolder sorts: ".copy" comes before ".corrupt" because 'p' precedes 'r',
        // so copyAside stands before aside.
        std::vector<std::string> files;      // the folder after the open
        // Saves that writers left under temporary names, timed against the file's.
        std::vector<Left> leftSaves = {};
        Standing currentIs = Standing::File, copyIs = Standing::File;
        // Null means that the reopen at the end of the case must be silent.
        const char* saysAgain = nullptr; // what each later open says too
        // Makes the KeepAside step fail with EPERM during the first open only; by the reopen the
        // hook is gone and the folder can be moved.
        bool cannotKeepAside = false;    // no damaged file can be kept aside at the open
    } cases[] = {
        {"both good: the file wins", newer, older, none, false, 700, "", {store, copy}},
        {"file damaged, copy good",
         damaged,
         older,
         none,
         false,
         500,
         "restored from the second copy",
         {store, copy, aside}},
        {"file empty, copy hand edited",
         "",
         handEdited,
         none,
         false,
         300,
         "restored from the second copy",
         {store, copy, aside}},
        {"file damaged, no copy",
         damaged,
         none,
         none,
         false,
         std::nullopt,
         "there is no second copy, starting empty",
         {aside}},
        {"both damaged",
         damaged,
         "rubbish",
         none,
         false,
         std::nullopt,
         "; the second copy " + (dir.path() / copy).string() + " is corrupt",
         {copyAside, aside}},
        {"file good, copy damaged: the copy is written anew",
         newer,
         "rubbish",
         none,
         false,
         700,
         "",
         {store, copy}},
        {"file gone, copy good: a save or recovery was interrupted",
         none,
         older,
         none,
         false,
         500,
         "is missing (a save or recovery was interrupted); restored from the second copy",
         {store, copy}},
        {"file gone, copy damaged",
         none,
         "rubbish",
         none,
         false,
         std::nullopt,
         "is missing and the second copy",
         {copyAside}},
        {"file cannot be read, copy good",
         newer,
         older,
         none,
         true,
         500,
         "cannot be read",
         {store, copy, aside}},
        {"an older version's folder: file damaged, its copy good",
         damaged,
         none,
         older,
         false,
         500,
         "restored from the second copy",
         {store, copy, aside}},
        {"an older version's recovery, cut off: no file, its copy good",
         none,
         none,
         older,
         false,
         500,
         "is missing",
         {store, copy}},
        {"the current copy wins over an older version's",
         damaged,
         older,
         newer,
         false,
         500,
         "restored from the second copy",
         {store, copy, aside}},
        {"the copy is a folder, the file damaged: the folder is set aside",
         damaged,
         "",
         none,
         false,
         std::nullopt,
         "is not a file; moved to",
         {copyAside, aside},
         {},
         Standing::File,
         Standing::Folder},
        {"the copy is a folder, the file missing",
         none,
         "",
         none,
         false,
         std::nullopt,
         "is missing and the second copy",
         {copyAside},
         {},
         Standing::File,
         Standing::Folder},
        {"the copy is a folder that cannot be moved aside: the file is saved all the same",
         none,
         "",
         none,
         false,
         std::nullopt,
         "cannot be moved aside; the saves go on to",
         {copy},
         {},
         Standing::File,
         Standing::Folder,
         "moved to",
         true},
        {"the copy is a FIFO, the file damaged",
         damaged,
         "",
         none,
         false,
         std::nullopt,
         "is not a file; moved to",
         {copyAside, aside},
         {},
         Standing::File,
         Standing::Fifo},
        {"the copy is a device, the file missing",
         none,
         "",
         none,
         false,
         std::nullopt,
         "is not a file; moved to",
         {copyAside},
         {},
         Standing::File,
         Standing::Device},
        {"the copy is a link to a folder, the file damaged",
         damaged,
         "",
         none,
         false,
         std::nullopt,
         "is not a file; moved to",
         {copyAside, aside},
         {},
         Standing::File,
         Standing::LinkToFolder},
        {"the copy is a link to a device, the file missing",
         none,
         "",
         none,
         false,
         std::nullopt,
         "is not a file; moved to",
         {copyAside},
         {},
         Standing::File,
         Standing::LinkToDevice},
        {"the file is a folder, the copy good: the saves go to the copy",
         "",
         older,
         none,
         false,
         500,
         "is not a file; it is left as it is and the saves go to",
         {store, copy},
         {},
         Standing::Folder,
         Standing::File,
         "is not a file"},
        {"the file is a FIFO, the copy good",
         "",
         older,
         none,
         false,
         500,
         "is not a file; it is left as it is and the saves go to",
         {store, copy},
         {},
         Standing::Fifo,
         Standing::File,
         "is not a file"},
        {"a save left unfinished, newer than the file, wins",
         older,
         older,
         none,
         false,
         900,
         "is older than " + (dir.path() / store).string() +
             ".tmp-77-1, a save not yet put in place",
         {store, copy},
         {left(".tmp-77-1", newest, 10)}},
        {"of the saves left, the newest whole one wins; at the same time the larger number",
         older,
         older,
         none,
         false,
         950,
         ".tmp-79-5, a save not yet put in place",
         {store, copy},
         {left(".tmp-77-1", newest, 10), left(".tmp-78-2", newest, 20),
          left(".tmp-79-5", later, 20), left(".tmp-80-1", later.substr(0, later.size() - 2), 30),
          left(".tmp-81-1", unsealed, 30), left(".tmp-82", newest, 40)}},
        {"a save left that is older than the file is cleared",
         newer,
         newer,
         none,
         false,
         700,
         "",
         {store, copy},
         {left(".tmp-77-1", newest, -10)}},
        {"a save left, the file missing",
         none,
         older,
         none,
         false,
         900,
         "is missing; restored from",
         {store, copy},
         {left(".tmp-77-1", newest, 10)}},
        {"a save left, the file damaged: kept aside",
         damaged,
         older,
         none,
         false,
         900,
         "; restored from",
         {store, copy, aside},
         {left(".tmp-77-1", newest, 10)}},
        {"a save of the copy left by a cut-off writer, the file damaged",
         damaged,
         older,
         none,
         false,
         900,
         ".copy.tmp-77-2",
         {store, copy, aside},
         {left(".copy.tmp-77-2", newest, 10), left(".copy.tmp-77-3", unsealed, 20),
          left(".copy.tmp-77-4", newest.substr(0, 20), 20)}},
        {"a save of the copy left, the file missing and the copy damaged",
         none,
         "rubbish",
         none,
         false,
         900,
         ".copy.tmp-77-2",
         {store, copy, copyAside},
         {left(".copy.tmp-77-2", newest, 10)}},
        {"a save of the copy older than the copy is cleared",
         damaged,
         older,
         none,
         false,
         500,
         "restored from the second copy",
         {store, copy, aside},
         {left(".copy.tmp-77-2", newest, -10)}},
        {"a save of the copy left, the file good: the file wins",
         newer,
         older,
         none,
         false,
         700,
         "",
         {store, copy},
         {left(".copy.tmp-77-2", newest, 10)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.copyIs == Standing::Device && ::geteuid() != 0)
            continue; // only root makes a device
        // A case starts from an empty folder and no open store, since the expected lists name the
        // whole contents and count kept files from 1.
        Store::closeAll();
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        if (c.current)
            place(file(), *c.current, c.currentIs);
        if (c.copy)
            place(secondCopy(), *c.copy, c.copyIs);
        if (c.legacy)
            writeText(legacyCopy(), *c.legacy);
        // In the case with six saves, 77-1 at +10 loses to 78-2 and 79-5 at +20. Of that pair the
        // larger number wins, giving 950. The later ones do not count: 80-1 is cut short, 81-1 has
        // no checksum and the name of 82 lacks its second number.
        for (const Left& l : c.leftSaves) {
            writeText(file().string() + l.suffix, l.text);
            setModified(file().string() + l.suffix, kSaved + l.seconds);
        }
        // Counts down on reads of the file alone, as && stops before the decrement for other steps
        // and paths. With 1, the first read fails with EACCES and later ones pass; with 0, none
        // fails.
        int unreadable = c.unreadable ? 1 : 0;
        platform::storefaults::setHook([&](Step step, const fs::path& path) {
            if (step == Step::KeepAside && c.cannotKeepAside)
                return EPERM;
            return step == Step::Read && path == file() && unreadable-- > 0 ? EACCES : 0;
        });
        testing::internal::CaptureStderr();
        auto store = Store::open("tarvelinapp");
        // Waits before the capture ends and the hook is cleared, so that the writing started by
        // the open meets the same faults and its messages are counted.
        const bool synced = store->waitUntilSynced();
        const std::string said = testing::internal::GetCapturedStderr();
        platform::storefaults::setHook({});
        EXPECT_TRUE(synced);
        EXPECT_EQ(store->get("credits"), c.credits);
        if (!c.says.empty()) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        EXPECT_EQ(filesInFolder(), c.files);
        // What was set aside must be the original bytes, even when the file was good and merely
        // could not be read.
        if (c.current && c.currentIs == Standing::File &&
            fs::exists(file().string() + ".corrupt-1")) {
            EXPECT_EQ(readText(file().string() + ".corrupt-1"), *c.current);
        }
        // Both copies hold what the store holds.
        if (c.credits && c.currentIs == Standing::File) {
            EXPECT_EQ(valuesIn(file()).at("credits"), *c.credits);
            EXPECT_EQ(valuesIn(secondCopy()), valuesIn(file()));
        }
        // The player's counters are saved, and a reopen reads them without a word (or with the
        // same word again, where the file cannot be written).
        store->set("credits", 4242);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(store->flush());
        // Where the folder in the copy's place could not be moved aside, this instance still goes
        // on without a second copy, although the hook is cleared. The next open moves the folder,
        // hence its "moved to".
        EXPECT_EQ(store->waitUntilSynced(), !c.cannotKeepAside);
        testing::internal::GetCapturedStderr();
        Store::closeAll();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 4242);
        const std::string again = testing::internal::GetCapturedStderr();
        if (c.saysAgain) {
            EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 1) << again;
            EXPECT_NE(again.find(c.saysAgain), std::string::npos) << again;
        } else {
            EXPECT_EQ(again, "");
        }
    }
}

TEST_F(StoreTest, DeletingBothFilesIsHowToStartAfresh) {
    auto store = Store::open("tarvelinapp");
    store->set("credits", 1);
    ASSERT_TRUE(store->flush());
    Store::closeAll();
    // One file alone is removed first: the store takes that for an interrupted save and brings the
    // value back from the copy.
    fs::remove(file());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 1) << "one file alone is not enough";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is missing"), std::string::npos);
    Store::closeAll();
    // The open above wrote the file again, so both have to go now, with no store open. Missing
    // both is a first start: silent, empty and without creating a file.
    fs::remove(file());
    fs::remove(secondCopy());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Store::open("tarvelinapp")->has("credits"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
}

TEST_F(StoreTest, TemporaryFilesLeftByAnInterruptedFlushAreCleared) {
    // Three forms of temporary name, with no number, with one, and for the older ".prev" copy.
    // Their text is no store text, so none can pass for a save worth restoring.
    for (const char* name : {"tarvelinapp.store.tmp", "tarvelinapp.store.tmp-99999",
                             "tarvelinapp.store.prev.tmp-99999"})
        writeText(dir.path() / name, "half");
    // Belongs to another store in the same folder, whose writer might still need it, so opening
    // this store must leave it.
    writeText(dir.path() / "other.store.tmp-99999", "not ours");
    Store::open("tarvelinapp");
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"other.store.tmp-99999"}));
}

// What a child process made by fork sees of the store: whether it is held elsewhere, whether it
// read the value and whether a flush went through, as bits of the exit status.
int seenFromAnotherProcess() {
    // The child gets a copy of every lock as it stands: no writer thread may be in the middle of
    // its work, holding one.
    Store::syncAll();
    const pid_t child = ::fork();
    if (child == 0) {
        // The child inherits the parent's open instances; closing them makes the open below start
        // anew and try for the lock itself.
        Store::closeAll();
        auto store = Store::open("tarvelinapp");
        const int seen = (store->heldElsewhere() ? 1 : 0) | (store->has("credits") ? 2 : 0);
        ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
        // Held is bit 1, value read is bit 2 and flush done is bit 4, so 1 is a refused child and
        // 6 one that owns the store. _Exit skips the exit handlers and static destructors copied
        // from the parent. Standard error is sent to /dev/null beforehand, so a failed flush does
        // not print into the test's output.
        std::_Exit(seen | (store->flush() ? 4 : 0));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no sum of the three bits equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StoreTest, OneProcessOwnsTheStoreAndItsScreensShareIt) {
    auto held = Store::open("tarvelinapp");
    EXPECT_FALSE(held->heldElsewhere());
    held->set("credits", 40);
    ASSERT_TRUE(held->flush());
    ASSERT_TRUE(held->waitUntilSynced());
    const std::vector<std::string> files = filesInFolder();
    const std::string before = readText(file());
    EXPECT_EQ(seenFromAnotherProcess(), 1); // held elsewhere, nothing read, nothing written
    EXPECT_EQ(readText(file()), before);
    EXPECT_EQ(readText(secondCopy()), before);
    EXPECT_EQ(filesInFolder(), files);
    // Within the owner, a store opened again after closeAll shares the lock.
    Store::closeAll();
    auto again = Store::open("tarvelinapp");
    EXPECT_FALSE(again->heldElsewhere());
    EXPECT_TRUE(again->flush());
    EXPECT_EQ(seenFromAnotherProcess(), 1);
    // Once the owner lets go, another process may own it.
    held.reset();
    again.reset();
    Store::closeAll();
    EXPECT_EQ(seenFromAnotherProcess(), 2 | 4);
}

TEST_F(StoreTest, WhereTheFolderCannotBeLockedASecondGameIsStillRefusedOrItIsSaid) {
    const struct {
        const char* what;
        int folderError, lockFileError;         // errors of opening the folder and the lock file
        int folderLockError, lockFileLockError; // errors of flock on each
        bool refused;                           // a second process is refused
        bool said;                              // one line on stderr says it would not be
    } cases[] = {
        {"a folder that can be written but not listed (mode 733)", EACCES, 0, 0, 0, true, false},
        {"a lock file that cannot be made", 0, EACCES, 0, 0, true, false},
        {"a lock file that cannot be locked", 0, 0, 0, ENOLCK, true, false},
        {"a folder that cannot be locked", 0, 0, ENOLCK, 0, true, false},
        {"a file system without locks", 0, 0, ENOLCK, ENOLCK, false, true},
        {"neither the folder nor a lock file can be opened", EACCES, EACCES, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store::closeAll();
        // The index in the table names a new folder for the case, so a lock or a message already
        // given for one folder does not affect the next.
        const fs::path folder = dir.path() / std::to_string(&c - cases);
        fixtures::ScopedEnv here{"TARVELIN_STORE_DIR", folder.string()};
        // Opening and locking are one step each for two targets, told apart by the path: the
        // folder itself, or else the lock file. One working target is enough to refuse a second
        // process; in the last two cases both fail, one by locking and one by opening.
        platform::storefaults::setHook([&](Step step, const fs::path& path) {
            if (step == Step::OpenFolder)
                return path == folder ? c.folderError : c.lockFileError;
            if (step == Step::Lock)
                return path == folder ? c.folderLockError : c.lockFileLockError;
            return 0;
        });
        testing::internal::CaptureStderr();
        auto store = Store::open("tarvelinapp");
        // A second store in the same folder must not repeat the warning, which the count of one
        // line below checks.
        Store::open("other"); // the same folder: said once at most
        store->set("credits", 40);
        EXPECT_TRUE(store->flush());
        const std::string said = testing::internal::GetCapturedStderr();
        // Only the held bit matters here. The hook is still set and goes with the fork, so the
        // child meets the same errors as its parent.
        EXPECT_EQ(seenFromAnotherProcess() & 1, c.refused ? 1 : 0);
        if (c.said) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("a second game on it would not be refused"), std::string::npos)
                << said;
        } else {
            EXPECT_EQ(said, "");
        }
        platform::storefaults::setHook({});
    }
}

TEST_F(StoreTest, AGameOfTheOlderVersionOnTheSameFolderIsRefused) {
    // An older version locks the folder where it can open it, else the lock file.
    for (const fs::path& locked : {dir.path(), dir.path() / ".tarvelin-lock"}) {
        SCOPED_TRACE(locked);
        Store::closeAll();
        // A folder can be opened only for reading, while the lock file may not exist yet and is
        // created.
        const int fd =
            ::open(locked.c_str(), fs::is_directory(locked) ? O_RDONLY : O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // flock belongs to the open file description, not to the process. A lock taken through
        // this descriptor therefore conflicts with the store's own, and no child is needed.
        // LOCK_NB makes a lock that is taken fail at once instead of waiting.
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_TRUE(Store::open("tarvelinapp")->heldElsewhere());
        // Closes the refused instance so that the open after the descriptor is closed tries the
        // lock again.
        Store::closeAll();
        ::close(fd);
        EXPECT_FALSE(Store::open("tarvelinapp")->heldElsewhere());
    }
}

// Whether a store opened by the user "nobody" in a child process is held elsewhere; the child
// opens it after `parentFirst` has been opened here, or opens it first and holds it while this
// process opens it (`mine`).
bool heldForNobody(bool parentFirst, std::shared_ptr<Store>& mine) {
    // As before the other fork, no writer thread may hold a lock that the child would inherit with
    // nobody to release it.
    Store::syncAll();
    // The child reports on ready that it has opened the store and what it saw; the parent answers
    // on done once its own attempt is over. This fixes the order of the two opens without
    // sleeping.
    int ready[2], done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0)
        return false;
    if (parentFirst)
        mine = Store::open("tarvelinapp");
    const pid_t child = ::fork();
    if (child == 0) {
        Store::closeAll();
        ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
        // The group goes first: once the user is no longer root, the process may not change its
        // group. Status 2 keeps a failed switch apart from the two answers, 0 and 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            std::_Exit(2);
        // The handle ends with the statement, but the instance stays open until closeAll, so the
        // child still holds its lock while it waits on done.
        const bool held = Store::open("tarvelinapp")->heldElsewhere();
        char byte = held ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(done[0], &byte, 1); // until the parent has tried
        std::_Exit(held ? 1 : 0);
    }
    pollfd wait{ready[0], POLLIN, 0};
    EXPECT_EQ(::poll(&wait, 1, 20000), 1) << "the child did not open the store";
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    // Opened only after the child has reported, so the child had the first try at the lock.
    if (!parentFirst)
        mine = Store::open("tarvelinapp");
    (void)!::write(done[1], &byte, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << status;
    return byte == 1;
}

TEST_F(StoreTest, TwoUsersOfAFolderThatOthersCannotListShareOneLock) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching users takes root";
    const fs::path folder = dir.path() / "shared";
    fs::create_directory(folder);
    // Others may pass through the outer folder, which the user "nobody" needs in order to reach
    // the shared one.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Others may write and pass through but not list, so "nobody" cannot open the folder for
    // reading and lock it, while root can. The two must still meet on one lock, whichever comes
    // first.
    fs::permissions(folder, static_cast<fs::perms>(0733));
    fixtures::ScopedEnv here{"TARVELIN_STORE_DIR", folder.string()};
    for (const bool ownerFirst : {true, false}) {
        SCOPED_TRACE(ownerFirst ? "the owner first" : "the other user first");
        Store::closeAll();
        std::error_code error;
        // Lets the lock file be made anew by whoever opens first in this round, with that user's
        // ownership.
        fs::remove(folder / ".tarvelin-lock", error);
        std::shared_ptr<Store> mine;
        const bool childHeld = heldForNobody(ownerFirst, mine);
        // Stays empty if the pipes could not be made, and the checks below would then use a null
        // pointer.
        ASSERT_TRUE(mine);
        EXPECT_EQ(childHeld, ownerFirst);
        EXPECT_EQ(mine->heldElsewhere(), !ownerFirst);
        mine.reset();
        Store::closeAll();
    }
}

TEST_F(StoreTest, ASecondCopyThatCannotBeWrittenIsToldOnceWhileItsReasonLasts) {
    auto store = Store::open("tarvelinapp");
    bool full = true;
    platform::storefaults::setHook([&](Step step, const fs::path& path) {
        return full && step == Step::Write && path == secondCopy() ? ENOSPC : 0;
    });
    // A failing copy must not fail the save: flush succeeds while waitUntilSynced reports the
    // trouble. The wait is inside the capture because the message comes with the writing of the
    // copy.
    const auto saveAndTell = [&](std::int64_t credits) {
        store->set("credits", credits);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(store->flush());
        const bool synced = store->waitUntilSynced();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(synced, !full);
        return said;
    };
    const std::string first = saveAndTell(1);
    EXPECT_NE(first.find("no second copy of " + file().string() + " kept"), std::string::npos)
        << first;
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    // The order in which the two calls run is unspecified, which does no harm, as both must be
    // silent.
    EXPECT_EQ(saveAndTell(2) + saveAndTell(3), "") << "the same reason, not told again";
    // One copy that succeeds ends the silence: the same error afterwards counts as new and is told
    // again.
    full = false;
    EXPECT_EQ(saveAndTell(4), "");
    EXPECT_EQ(readText(secondCopy()), readText(file()));
    full = true;
    EXPECT_NE(saveAndTell(5).find("no second copy"), std::string::npos) << "told again";
    platform::storefaults::setHook({});
    // The file was saved every time.
    Store::closeAll();
    EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 5);
}

TEST_F(StoreTest, TheAppsDeactivationWaitsUntilBothCopiesAreOnDisk) {
    platform::Clock::main().reset();
    platform::App app({"test", 1366, 930, false});
    ASSERT_TRUE(app.ready());
    auto store = Store::open("tarvelinapp");
    // Atomic because the hook may run on a writer thread as well as on the test's own.
    std::atomic<int> synced{0};
    constexpr auto kSlowSync = std::chrono::milliseconds(100);
    platform::storefaults::setHook([&](Step step, const fs::path&) {
        if (step == Step::SyncFile || step == Step::SyncFolder) {
            std::this_thread::sleep_for(kSlowSync);
            ++synced;
        }
        return 0;
    });
    // The listener only flushes and does not wait. If both copies are on disk when handleEvent
    // returns, the app did the waiting.
    app.stage().addEventListener(platform::events::DEACTIVATE, [&](platform::Event&) {
        store->set("credits", 77);
        store->flush();
    });
    const auto from = std::chrono::steady_clock::now();
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    app.handleEvent(lost);
    // The file and the folder, then the copy and the folder again.
    EXPECT_GE(std::chrono::steady_clock::now() - from, 4 * kSlowSync);
    EXPECT_EQ(synced.load(), 4);
    // Read without waitUntilSynced on purpose, since a wait here would hide a deactivation that
    // did not wait itself.
    EXPECT_EQ(readText(secondCopy()), readText(file()));
    EXPECT_NE(readText(secondCopy()).find("credits=77\n"), std::string::npos);
    platform::storefaults::setHook({});
}

} // namespace
