// SPDX-License-Identifier: ISC
#include "private_mount.h"

#include "brtools_config_dir.h"
#include "process.h"
#include "scratch_dir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testkit {

namespace {

// A path that cannot be examined, for example for lack of permission, counts as missing, just like
// one that is not there.
bool exists(const std::string &path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// "/etc/br" gives "/etc", and "/etc" gives "/", as does a name without a slash. Climbing with it
// therefore ends at the root.
std::string parent_of(const std::string &path) {
    auto slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Whatever capability the new user namespace gave this process: the tests
// run as the user they were started as.
void drop_capabilities() {
    // Version 3 of the header describes 64 capabilities in two 32-bit halves, hence two
    // structures; pid 0 means the caller.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2]{};
    syscall(SYS_capset, &header, none);
}

} // namespace

// Both put_folder_on and hide call this before adding steps, and the first call alone does the
// work, so the id maps and the private root stay ahead of the mounts that depend on them.
void PrivateMounts::begin() {
    if (!steps_.empty())
        return;
    if (geteuid() != 0) {
        // The user's own ids, and only those, inside: setgroups must be
        // refused before an unprivileged process may map its group.
        std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
        steps_.push_back(
            {Kind::write_id_map, "/proc/self/setgroups", "deny", "", 0, "", "setgroups"});
        // A map line is the id inside, the id outside and how many: "1000 1000 1" keeps user 1000
        // as itself. The ids are taken while planning, because after unshare and before the maps
        // are written getuid no longer gives the real one.
        steps_.push_back({Kind::write_id_map, "/proc/self/uid_map", uid + " " + uid + " 1\n", "", 0,
                          "", "uid_map"});
        steps_.push_back({Kind::write_id_map, "/proc/self/gid_map", gid + " " + gid + " 1\n", "", 0,
                          "", "gid_map"});
    }
    // Nothing mounted here may reach the machine's own namespace.
    steps_.push_back(
        {Kind::mount, "/", "", "", MS_REC | MS_PRIVATE, "", "mount --make-rprivate /"});
}

// Nothing is mounted here: the steps are recorded, and enter carries them out in order. Whether
// the target exists is decided now, as the machine looks at this moment.
void PrivateMounts::put_folder_on(const std::string &target, const std::string &folder,
                                  const std::string &scratch) {
    begin();
    if (!exists(target)) {
        std::string base = parent_of(target);
        // Climbs to the nearest folder that exists. For /etc/br/conf where just /etc is there,
        // base becomes /etc and rest below "br/conf", so upper/br and then upper/br/conf are made.
        while (!exists(base))
            base = parent_of(base);
        std::string upper = scratch + "/upper", work = scratch + "/work";
        steps_.push_back({Kind::make_directory, upper, "", "", 0, "", "mkdir " + upper});
        steps_.push_back({Kind::make_directory, work, "", "", 0, "", "mkdir " + work});
        // The target's folders are made in the overlay's upper layer before
        // it is mounted: in a user namespace, the merged parent belongs to
        // someone the namespace does not know, who alone may write there.
        std::string inside = upper;
        std::string rest = target.substr(base == "/" ? 1 : base.size() + 1);
        // The last part has no slash after it, so its end is set to the size; from then becomes
        // size + 1 and the loop stops.
        for (std::size_t from = 0; from <= rest.size();) {
            std::size_t slash = rest.find('/', from);
            if (slash == std::string::npos)
                slash = rest.size();
            inside.append(1, '/').append(rest, from, slash - from);
            steps_.push_back({Kind::make_directory, inside, "", "", 0, "", "mkdir " + inside});
            from = slash + 1;
        }
        // The lower layer keeps what base already holds in view, while anything new lands in
        // upper, so the machine's own folder is not changed. An overlay needs upper and work on
        // the same filesystem, and both lie in scratch.
        steps_.push_back({Kind::mount, base, "overlay", "overlay", 0,
                          "lowerdir=" + base + ",upperdir=" + upper + ",workdir=" + work,
                          "an overlay on " + base});
    }
    // This has to follow the overlay, which is what makes a missing target appear.
    steps_.push_back({Kind::mount, target, folder, "", MS_BIND, "", folder + " on " + target});
}

void PrivateMounts::hide(const std::string &target) {
    // A folder that is not there needs no cover, and returning before begin leaves the plan
    // untouched.
    if (!exists(target))
        return;
    begin();
    steps_.push_back({Kind::mount, target, "tmpfs", "tmpfs",
                      MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=0755,size=16k",
                      "an empty folder on " + target});
}

// Returns 0 or the errno of the step that failed, without undoing earlier ones, so after a failure
// the process may already be in the new namespaces. failed can point into a step's text and is
// valid as long as this object lives unchanged.
int PrivateMounts::enter(const char **failed) const {
    bool user_namespace = !steps_.empty() && steps_.front().kind == Kind::write_id_map;
    // Both namespaces are asked for in one call: the kernel makes the user namespace first, and
    // that gives an unprivileged process the right to the mount namespace.
    if (unshare(CLONE_NEWNS | (user_namespace ? CLONE_NEWUSER : 0)) != 0) {
        *failed = user_namespace ? "a user and mount namespace (unshare -Urm)"
                                 : "a mount namespace (unshare -m)";
        return errno;
    }
    for (const Step &step : steps_) {
        int result = 0;
        switch (step.kind) {
        case Kind::write_id_map: {
            int fd = open(step.path.c_str(), O_WRONLY | O_CLOEXEC);
            result = fd < 0 ? -1 : 0;
            if (fd >= 0) {
                auto size = static_cast<ssize_t>(step.source.size());
                // The kernel takes an id map as one write, so a short write is a failure and is
                // not continued.
                if (write(fd, step.source.data(), step.source.size()) != size)
                    result = -1;
                close(fd);
            }
            break;
        }
        case Kind::make_directory:
            // A folder that is already there is accepted, such as an upper left by an earlier plan
            // with the same scratch.
            result = mkdir(step.path.c_str(), 0755) == 0 || errno == EEXIST ? 0 : -1;
            break;
        case Kind::mount:
            // Empty strings stand for arguments the mount does not use and are passed as null.
            result = mount(step.source.empty() ? nullptr : step.source.c_str(), step.path.c_str(),
                           step.type.empty() ? nullptr : step.type.c_str(), step.flags,
                           step.data.empty() ? nullptr : step.data.c_str());
            break;
        }
        if (result != 0) {
            *failed = step.what.c_str();
            return errno;
        }
    }
    return 0;
}

std::string why_no_private_mounts(const std::string &target) {
    ScratchDir folder, scratch;
    folder.write("probe", "here");
    RunOptions options;
    // The probe lies in folder and is read back through target, so the right output proves that
    // the mount took effect.
    options.mounts.put_folder_on(target, folder.path(), scratch.path());
    auto r = run("/bin/cat", {target + "/probe"}, options);
    if (r.exit_code != 0 || r.out != "here")
        return "a private mount namespace with a folder on " + target + " cannot be had: " + r.err;
    return "";
}

const std::vector<std::string> &config_dirs() {
    // Named only to be covered, in the tests' own mount namespace, by an
    // empty folder (hide_config_dirs): nothing reads or writes them.
    static const std::vector<std::string> dirs = [] {
        // When both settings name the same folder it is listed once, so it is not covered twice.
        std::vector<std::string> d{BRTOOLS_CONFIG_DIR};
        if (d.front() != BRTOOLS_PACKAGE_CONFIG_DIR)
            d.emplace_back(BRTOOLS_PACKAGE_CONFIG_DIR);
        return d;
    }();
    return dirs;
}

namespace {
std::string config_dirs_visible;
}

// Call this before starting threads: unshare refuses a new user namespace to a process with
// several threads, and a new mount namespace holds for the calling thread and what it starts
// afterwards.
void hide_config_dirs() {
    PrivateMounts mounts;
    std::string hidden;
    for (const auto &dir : config_dirs())
        if (exists(dir)) {
            mounts.hide(dir);
            hidden += (hidden.empty() ? "" : " and ") + dir;
        }
    if (mounts.empty())
        return;
    const char *failed = "";
    int error = mounts.enter(&failed);
    // The message is put together while mounts is alive, since failed may point into it. Root got
    // no user namespace and keeps its capabilities, which tests that switch to another user rely
    // on.
    if (error != 0)
        config_dirs_visible = "the machine's " + hidden +
                              " could not be hidden from the tests: " + failed + ": " +
                              std::strerror(error);
    else if (geteuid() != 0)
        drop_capabilities();
}

const std::string &why_config_dirs_visible() {
    return config_dirs_visible;
}

} // namespace testkit
