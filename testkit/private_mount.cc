// SPDX-License-Identifier: ISC
#include "private_mount.h"

#include "process.h"
#include "scratch_dir.h"

#include <unistd.h>

namespace testkit {

namespace {

// Builds a command line that mounts a folder over a directory in a mount namespace of its own, and
// probes whether the machine allows this. The probe runs the very command that callers get, so
// both take the same path through the script. unshare, bash and the program replace one another by
// exec, so the exit status and signals seen by the caller are the program's.
const std::string unshare = "/usr/bin/unshare";
// The script needs bash itself: exec -a is not part of the standard shell.
const std::string bash = "/bin/bash";

// Run by bash inside the new namespace, so that no mount reaches the
// machine's own: TARGET FOLDER SCRATCH ARGV0 PROGRAM ARGS...
const char script[] = R"(set -eu
target=$1 folder=$2 scratch=$3 argv0=$4
shift 4
mount --make-rprivate /
if [ ! -d "$target" ]; then
    base=$(dirname "$target")
    while [ ! -d "$base" ]; do base=$(dirname "$base"); done
    mkdir -p "$scratch/upper" "$scratch/work"
    mount -t overlay overlay -o "lowerdir=$base,upperdir=$scratch/upper,workdir=$scratch/work" "$base"
    mkdir -p "$target"
fi
mount --bind "$folder" "$target"
if [ -n "$argv0" ]; then exec -a "$argv0" "$@"; else exec "$@"; fi
)";

} // namespace

std::vector<std::string> with_folder_on(const std::string &target, const std::string &folder,
                                        const std::string &scratch,
                                        const std::vector<std::string> &argv,
                                        const std::string &argv0) {
    // After -c and the script, bash takes "mount" as $0, so target becomes $1 and argv0 $4. The
    // script shifts these four away and "$@" is then argv.
    std::vector<std::string> command = {unshare, "-m",   bash,   "-c",    script,
                                        "mount", target, folder, scratch, argv0};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

std::string why_no_private_mounts(const std::string &target) {
    if (geteuid() != 0)
        return "mounting needs root";
    if (access(unshare.c_str(), X_OK) != 0 || access(bash.c_str(), X_OK) != 0)
        return unshare + " or " + bash + " is missing";
    // Two separate directories: folder is what gets mounted, scratch holds only the overlay's
    // files.
    ScratchDir folder, scratch;
    folder.write("probe", "here");
    auto command =
        with_folder_on(target, folder.path(), scratch.path(), {"/bin/cat", target + "/probe"});
    auto r = run(command[0], {command.begin() + 1, command.end()});
    // The text is compared too, since an exit status of 0 alone would not show that the file came
    // from the mounted folder.
    if (r.exit_code != 0 || r.out != "here")
        return "a private mount namespace with a folder on " + target + " failed: " + r.err;
    return "";
}

} // namespace testkit
