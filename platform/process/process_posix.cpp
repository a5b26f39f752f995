#include "platform/process/process.h"

#include "platform/process/search_path_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace limvar {

bool spawnDetached(const std::vector<std::string>& args) {
    if (args.empty())
        return false;
    // A name is looked for in PATH's absolute folders only, here, before the
    // fork: execvp would also try the current folder for an empty element.
    // A path is run as it is; neither is handed to /bin/sh when it is no
    // program.
    const std::string file = args[0].find('/') != std::string::npos ? args[0] : findOnPath(args[0]);
    if (file.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> environment = environmentForChild();
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // The started program's exec result comes back through a pipe that
    // closes on a successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    // Two forks: the middle process ends at once and is reaped here, so the
    // program itself belongs to init and never becomes our zombie.
    pid_t middle = fork();
    if (middle < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (middle == 0) {
        close(report[0]);
        setsid();
        pid_t program = fork();
        if (program == 0) {
            execve(file.c_str(), argv.data(), envp.data());
            int err = errno;
            (void)!write(report[1], &err, sizeof err);
            _exit(127);
        }
        _exit(program < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t got;
    do {
        got = read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace limvar
