// SPDX-License-Identifier: ISC
// pressa and unpressa on a machine that several users share: in a sticky
// directory that others may write (as /tmp), no link, file or FIFO that
// another user planted there receives a stream, whatever the machine's own
// protection of such directories is set to; an output written in place is
// never more readable than the input; a descriptor of another process is
// written only as this process holds it. Two ordinary users, by number
// alone, play the parts: one plants names, the other runs the programs.
#include "lzw_test_support.h"

#include "testkit/ordinary_user.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testkit::read_file;

const std::string pressa = PRESSA_EXE;
const std::string unpressa = UNPRESSA_EXE;

constexpr int PLANTERS_GROUP = 40010; // may write one of those directories
// Plants names in the shared directories.
const testkit::OrdinaryUser planter = {40001, 40001, {PLANTERS_GROUP}};
// Runs pressa and unpressa there.
const testkit::OrdinaryUser user = {40002, 40002, {}};

const std::string &secret_data() {
    static const std::string data = lzw_test::text(200000, 3);
    return data;
}
const std::string &secret_stream() {
    static const std::string stream = lzw_test::encode(secret_data());
    return stream;
}

void chown_to(const std::string &path, int uid, int gid = -1) {
    ASSERT_EQ(
        lchown(path.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(gid < 0 ? uid : gid)), 0)
        << path << ": " << std::strerror(errno);
}

void set_mode(const std::string &path, mode_t mode) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path << ": " << std::strerror(errno);
}

// The scratch folder both users work in:
//   tools/    copies of the programs, which the user may not reach in the build
//   home/     the user's own folder: secret (0600) and its stream, victim (0644)
//   shared/   sticky and writable by all, owned by root (as /tmp)
//   gshared/  sticky and writable by the planter's group, owned by root
//   planters/ sticky and writable by all, owned by the planter
//   open/     writable by all, not sticky
class SharedFolders {
  public:
    SharedFolders() {
        testkit::open_to_all(dir_);
        for (const std::string &program : {pressa, unpressa})
            testkit::copy_program(program, dir_, "tools/" + fs::path(program).filename().string());
        own("home", 0755, user.uid);
        own(dir_.write("home/secret", secret_data()), 0600, user.uid);
        own(dir_.write("home/secret.prs", secret_stream()), 0600, user.uid);
        own(dir_.write("home/victim", "the user's own file"), 0644, user.uid);
        own("shared", 01777, 0);
        own("gshared", 01775, 0, PLANTERS_GROUP);
        own("planters", 01777, planter.uid);
        own("open", 0777, 0);
    }

    const std::string &path() const { return dir_.path(); }
    std::string at(const std::string &name) const { return dir_.at(name); }
    std::string tool(const std::string &program) const {
        return dir_.at("tools/" + fs::path(program).filename().string());
    }

    // A shell command run by one of the users in the scratch folder.
    void sh(const testkit::OrdinaryUser &who, const std::string &script) const {
        auto r = testkit::run_as(who, {"/bin/sh", "-ec", script}, {.cwd = dir_.path()});
        ASSERT_EQ(r.exit_code, 0) << script << ": " << r.err;
    }
    // The user runs pressa on the secret, or unpressa on its stream.
    testkit::RunResult run(const std::string &program, const std::string &output) const {
        return testkit::run_as(
            user, {tool(program), program == pressa ? "home/secret" : "home/secret.prs", output},
            {.cwd = dir_.path()});
    }
    // What either program should have written.
    static const std::string &expected(const std::string &program) {
        return program == pressa ? secret_stream() : secret_data();
    }

    // Every entry but the tools: its kind, owner and mode, and its contents
    // or its link's text (a FIFO is never opened).
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> entries;
        for (const auto &entry : fs::recursive_directory_iterator(dir_.path())) {
            std::string name = fs::relative(entry.path(), dir_.path()).string();
            if (name.rfind("tools", 0) == 0)
                continue;
            struct stat info {};
            lstat(entry.path().c_str(), &info);
            std::string description = std::to_string(info.st_mode) + " " +
                                      std::to_string(info.st_uid) + " " +
                                      std::to_string(info.st_nlink) + " ";
            if (S_ISLNK(info.st_mode))
                description += fs::read_symlink(entry.path()).string();
            else if (S_ISREG(info.st_mode))
                description += read_file(entry.path());
            entries[name] = description;
        }
        return entries;
    }

  private:
    void own(const std::string &name, mode_t mode, int uid, int gid = -1) {
        std::string path = name[0] == '/' ? name : dir_.mkdir(name);
        chown_to(path, uid, gid);
        set_mode(path, mode);
    }
    testkit::ScratchDir dir_;
};

// The planter reading its FIFO for as long as the run lasts, keeping
// whatever reaches it (held open for writing too, so that it never sees
// its end).
class FifoReader {
  public:
    explicit FifoReader(const std::string &path)
        : fd_(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)), thread_([this] { drain(); }) {}
    ~FifoReader() { stop(); }
    FifoReader(const FifoReader &) = delete;
    FifoReader &operator=(const FifoReader &) = delete;

    // Everything that reached the FIFO.
    const std::string &stop() {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        return received_;
    }

  private:
    void drain() {
        char buffer[4096];
        while (fd_ >= 0) {
            bool last_look = done_;
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 20) > 0) {
                ssize_t n = read(fd_, buffer, sizeof buffer);
                if (n > 0)
                    received_.append(buffer, static_cast<std::size_t>(n));
            } else if (last_look) {
                break;
            }
        }
    }
    int fd_;
    std::atomic<bool> done_ = false;
    std::string received_;
    std::thread thread_;
};

struct Planting {
    const char *name;
    std::string program;
    const char *plant;  // the planter's shell commands
    const char *output; // the output the user names
    friend void PrintTo(const Planting &p, std::ostream *os) { *os << p.name; }
};

std::vector<Planting> plantings() {
    const Planting each[] = {
        {"link_to_a_file_of_the_user", "", "ln -s ../home/victim shared/out", "shared/out"},
        {"link_to_where_the_user_may_write", "", "ln -s ../home/new shared/out", "shared/out"},
        {"link_on_the_way", "", "ln -s ../home shared/sub", "shared/sub/out"},
        {"file", "", "echo planted >shared/out; chmod 666 shared/out", "shared/out"},
        {"hard_linked_file", "",
         "echo planted >shared/out; chmod 666 shared/out; ln shared/out shared/copy", "shared/out"},
        {"fifo", "", "mkfifo -m 666 shared/out", "shared/out"},
        // Where the user may make no file, a file there would be written in place.
        {"file_in_a_group_writable_directory", "",
         "echo planted >gshared/out; chmod 666 gshared/out", "gshared/out"},
    };
    std::vector<Planting> cases;
    for (const std::string &program : {pressa, unpressa})
        for (Planting p : each) {
            p.program = program;
            cases.push_back(p);
        }
    return cases;
}

class Planted : public testing::TestWithParam<Planting> {};

TEST_P(Planted, NeverReceivesAPrivateStream) {
    TESTKIT_SKIP_WITHOUT_ORDINARY_USER();
    const Planting &p = GetParam();
    SharedFolders folders;
    folders.sh(planter, p.plant);
    std::optional<FifoReader> fifo;
    if (std::string(p.name) == "fifo")
        fifo.emplace(folders.at("shared/out"));
    auto before = folders.snapshot();

    auto r = folders.run(p.program, p.output);

    EXPECT_EQ(r.exit_code, 3) << r.err;
    EXPECT_EQ(r.out, std::string("Unable to open file <") + p.output + "> for output.\n");
    EXPECT_EQ(folders.snapshot(), before);
    if (fifo) {
        EXPECT_EQ(fifo->stop().size(), 0u) << "the FIFO received the stream";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SharedDirectory, Planted, testing::ValuesIn(plantings()), [](const auto &p) {
        return std::string(p.param.program == pressa ? "pressa_" : "unpressa_") + p.param.name;
    });

struct Trusted {
    const char *name;
    const testkit::OrdinaryUser &planted_by; // who made the names
    const char *plant;                       // their shell commands
    const char *output;                      // the output the user names
    const char *result;                      // where the data ends up
};

TEST(SharedDirectory, TheUsersOwnAndTheOwnersNamesWorkAsBefore) {
    TESTKIT_SKIP_WITHOUT_ORDINARY_USER();
    const Trusted cases[] = {
        {"own_link", user, "echo old >home/mine; ln -s ../home/mine shared/out", "shared/out",
         "home/mine"},
        {"own_dangling_link", user, "ln -s ../home/mine shared/out", "shared/out", "home/mine"},
        {"own_file", user, "echo old >shared/out", "shared/out", "shared/out"},
        {"own_hard_linked_file", user,
         "echo old >shared/out; chmod 600 shared/out; ln shared/out shared/copy", "shared/out",
         "shared/copy"},
        {"own_link_on_the_way", user, "ln -s ../home shared/sub", "shared/sub/mine", "home/mine"},
        // The directory's owner may be trusted in it; outside sticky
        // directories the links are followed as they always were.
        {"link_of_the_directorys_owner", planter, "ln -s ../home/mine planters/out", "planters/out",
         "home/mine"},
        {"link_in_an_open_directory", planter, "ln -s ../home/mine open/out", "open/out",
         "home/mine"},
    };
    for (const Trusted &c : cases)
        for (const std::string &program : {pressa, unpressa}) {
            SCOPED_TRACE(std::string(c.name) + " " + program);
            SharedFolders folders;
            folders.sh(c.planted_by, c.plant);
            auto r = folders.run(program, c.output);
            EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_TRUE(read_file(folders.at(c.result)) == SharedFolders::expected(program));
        }
}

TEST(SharedDirectory, TheUsersOwnFifoStillWorks) {
    TESTKIT_SKIP_WITHOUT_ORDINARY_USER();
    SharedFolders folders;
    folders.sh(user, "mkfifo shared/out");
    std::string received;
    std::thread reader([&] { received = read_file(folders.at("shared/out")); });
    auto r = folders.run(pressa, "shared/out");
    reader.join();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(received == secret_stream());
}

struct InPlaceCase {
    const char *name;
    mode_t input;  // the input's permission bits
    mode_t output; // the existing output's, hard-linked or in a closed folder
    int owner;     // the output's owner
    bool closed;   // in a folder where the user may make no file
    bool written;  // else refused
};

TEST(InPlaceOutput, IsNeverMoreReadableThanTheInput) {
    TESTKIT_SKIP_WITHOUT_ORDINARY_USER();
    const InPlaceCase cases[] = {
        {"private_into_readable", 0600, 0644, user.uid, false, false},
        {"private_into_group_readable", 0600, 0640, user.uid, false, false},
        {"group_readable_into_readable", 0640, 0644, user.uid, false, false},
        {"group_readable_into_group_readable", 0640, 0640, user.uid, false, true},
        {"readable_into_readable", 0644, 0644, user.uid, false, true},
        {"private_into_private", 0600, 0600, user.uid, false, true},
        {"readable_into_private", 0644, 0600, user.uid, false, true},
        // Another user may read what is in a file of theirs.
        {"private_into_another_users", 0600, 0622, planter.uid, false, false},
        {"readable_into_another_users", 0644, 0666, planter.uid, false, true},
        {"private_in_a_closed_folder", 0600, 0666, 0, true, false},
        {"readable_in_a_closed_folder", 0644, 0666, 0, true, true},
    };
    for (const InPlaceCase &c : cases)
        for (const std::string &program : {pressa, unpressa}) {
            SCOPED_TRACE(std::string(c.name) + " " + program);
            SharedFolders folders;
            std::string input = folders.at(program == pressa ? "home/secret" : "home/secret.prs");
            set_mode(input, c.input);
            std::string folder = c.closed ? "closed" : "open";
            fs::create_directories(folders.at(folder));
            std::string output = folders.at(folder + "/out");
            std::ofstream(output) << "earlier contents";
            if (!c.closed) {
                ASSERT_EQ(link(output.c_str(), folders.at(folder + "/copy").c_str()), 0);
            }
            chown_to(output, c.owner);
            set_mode(output, c.output);

            auto r = folders.run(program, folder + "/out");

            struct stat after {};
            ASSERT_EQ(stat(output.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & 07777, c.output) << "its bits stay";
            if (c.written) {
                EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
                EXPECT_TRUE(read_file(output) == SharedFolders::expected(program));
            } else {
                EXPECT_EQ(r.exit_code, 3) << r.err;
                EXPECT_EQ(r.out, "Unable to open file <" + folder + "/out> for output.\n");
                EXPECT_EQ(read_file(output), "earlier contents");
            }
        }
}

} // namespace
