// The single-instance lock: whether another process of the same module runs for this user. It is
// an flock() on the file "<module_name>.lock" in the runtime directory, which the system releases
// when its holder ends in any way, a SIGKILL included, so a dead instance never blocks a start.
// The holder writes its process id into the file, so that a refused start can say who holds it.
//
// The runtime directory is $TAVELO_RUNTIME_DIR when set, else $XDG_RUNTIME_DIR/tavelo, else
// /tmp/tavelo-<uid>; a missing one is created with mode 0700. A directory that is not ours, is
// not a directory (a symbolic link included) or can be written by group or others is not
// trusted: another user could hold the lock there to keep the module from ever starting. The
// lock is then not taken and the answer is "no other instance", since a second instance does
// less harm than a module that refuses to run; standard error says so, once.
#pragma once

#include <string>

namespace tav::kernel {

// True when another process holds the lock of `module_name`. The first call that finds the lock
// free takes it and keeps it for the life of the process (the descriptor is not inherited by
// programs that this process executes); later calls then answer false. A call that found the
// lock held tries again the next time. A name that could leave the directory ("", ".", "..", or
// one with a "/") is never locked.
bool another_instance_running(const std::string& module_name);

// Who holds the lock of `module_name`, for the line that a refused start writes: the lock file's
// path, and the holder's process id as it wrote it (0 when it has not, or not yet).
struct LockHolder {
    std::string lock_path;
    long pid = 0;
};

// The holder that the last call of another_instance_running() for `module_name` found; an empty
// path when that call found the lock free or never ran.
LockHolder last_lock_holder(const std::string& module_name);

// The directory in which the lock files lie, as chosen above; empty when none can be trusted.
std::string runtime_directory();

}  // namespace tav::kernel
