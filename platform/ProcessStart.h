#pragma once

#include <csignal>

namespace platform {

// First thing in main, in the program and in every tool, before anything opens a descriptor: how the process
// was started must never turn a write into a wrong one or into its death.
// - A standard descriptor (0, 1, 2) left closed is taken by /dev/null, read-only for the input and write-only
//   for the output and the error. Otherwise the next descriptor opened takes its number: a pipe or a file
//   would get what is meant for standard error, or be read as input.
// - A write to a pipe whose reader has gone fails with EPIPE instead of killing the process with SIGPIPE,
//   and one past the file-size limit (ulimit -f) fails with EFBIG instead of SIGXFSZ: each goes to the
//   writer's own error path, as any failed write.
// Children started by the shell-command object start with every signal at its default but those the caller
// ignored (signalsToDefaultInChildren). A program this process replaces itself with keeps SIGXFSZ ignored,
// and gets SIGPIPE back from restoreInheritedPipeSignal().
void guardProcessStart();

// Whether the signal was ignored when guardProcessStart() first ran: the caller's choice (nohup's SIGHUP, a
// background job's SIGINT), to be kept. False where it never ran.
bool ignoredByCaller(int signal);

// Every signal but those that were ignored when guardProcessStart() first ran (nohup's SIGHUP, a background
// job's SIGINT): what a child is to set back to its default action, so that the caller's choice reaches the
// whole job while the process's own handlers and ignores do not. Every signal where it never ran.
sigset_t signalsToDefaultInChildren();

// SIGPIPE as the process found it at guardProcessStart(): its default, or ignored by the caller.
void restoreInheritedPipeSignal();

} // namespace platform
