// SPDX-License-Identifier: ISC
#include "ordinary_user.h"

#include "process.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace testkit {

namespace {

const std::string setpriv = "/usr/bin/setpriv";

std::string probe() {
    // The cheap checks come first, because the trial run below can work only as root and with
    // setpriv present.
    if (geteuid() != 0)
        return "needs root to run a program as another user";
    if (access(setpriv.c_str(), X_OK) != 0)
        return "needs " + setpriv + " to run a program as another user";
    ScratchDir dir;
    open_to_all(dir);
    std::string file = dir.write("probe", "here");
    // The mode is set outright, so a strict umask in the test's environment cannot keep the other
    // user from reading the file.
    chmod(file.c_str(), 0644);
    // Reading the file back as nobody tests the whole chain at once: setpriv, the change of ids,
    // and each folder on the way to the file.
    auto r = run_as(nobody, {"/bin/cat", file});
    if (r.out != "here")
        return "an ordinary user cannot reach the scratch folder " + dir.path() +
               " (is TMPDIR inside a private folder?): " + r.err;
    return "";
}

} // namespace

const std::string &why_no_ordinary_user() {
    // The probe runs at the first call and its answer is kept for the rest of the process, so
    // later tests pay nothing.
    static const std::string why = probe();
    return why;
}

std::vector<std::string> as_ordinary_user(const std::vector<std::string> &argv,
                                          const OrdinaryUser &user) {
    std::vector<std::string> command = {setpriv, "--reuid=" + std::to_string(user.uid),
                                        "--regid=" + std::to_string(user.gid)};
    // Groups 5 and 7 become --groups=5,7. An empty list still needs an option of its own, since
    // setpriv wants to be told about the groups when it changes the group id.
    if (user.groups.empty()) {
        command.emplace_back("--clear-groups");
    } else {
        std::string groups;
        for (int group : user.groups) {
            if (!groups.empty())
                groups += ',';
            groups += std::to_string(group);
        }
        command.push_back("--groups=" + groups);
    }
    // The "--" ends setpriv's own options, so an argument of the program that starts with a dash
    // reaches the program.
    command.insert(command.end(), {"--inh-caps=-all", "--"});
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

RunResult run_as(const OrdinaryUser &user, const std::vector<std::string> &argv,
                 const RunOptions &options) {
    auto command = as_ordinary_user(argv, user);
    return run(command[0], {command.begin() + 1, command.end()}, options);
}

void open_to_all(const ScratchDir &dir) {
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
}

std::string copy_program(const std::string &program, const ScratchDir &dir,
                         const std::string &name) {
    namespace fs = std::filesystem;
    std::string copy = dir.at(name);
    fs::create_directories(fs::path(copy).parent_path());
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    // The mode is replaced and not inherited from the built program, whose own may shut out
    // others.
    fs::permissions(copy, fs::perms(0755));
    return copy;
}

} // namespace testkit
