#pragma once
// Launching: the program the system opens web addresses with, and other
// programs, started and left to run on their own.
//
// Contract (every backend):
// - browserCommand gives the system's command for web addresses the way the
//   classic desktop keeps it (the registry's "http\shell\open\command"
//   value): a program, quoted or not, maybe followed by arguments. False
//   when the system has none; asking again may find one later.
// - startProgram makes one attempt to start arguments[0] with the other
//   elements as its arguments, exactly as given: no shell, no quoting, no
//   splitting at spaces. A program named without a folder is looked for
//   along the search path. It returns whether the program started; it
//   never waits for the program, which runs on after this one, and leaves
//   no trace of it behind (no zombie process). An empty vector starts nothing.
// - startProgramFile makes one attempt to start a program file (a setup
//   program) by its path; false when the file is not there or could not be
//   started. Nothing waits for it either.
// - Nothing here blocks for longer than it takes to start a process, even
//   when the program or the opener is missing.
//
// Backends:
// - Qt (Linux): the desktop's opener stands for the browser: browserCommand
//   is "xdg-open" whenever an executable xdg-open is on PATH (the opener
//   then finds the user's browser). startProgram spawns the process with
//   posix_spawnp, its standard input from /dev/null, in a session of its
//   own so that signals meant for this program's terminal do not reach it;
//   a detached thread per launch waits for it and so reaps it.
//   startProgramFile hands the file to the same opener: xdg-open <path>.
// - Headless: records every request and starts nothing. browserCommand is
//   "xdg-open" unless a test sets another value or none; startProgram records
//   its vector and succeeds unless a test asked for failures;
//   startProgramFile records {"xdg-open", path} when the file exists.
//
// Threads: the user-interface thread calls these; the backends take no
// other thread's part in them (the Qt reaper threads touch nothing shared).

#include <filesystem>
#include <span>
#include <string>

namespace platform {

bool browserCommand(std::u16string& command);
bool startProgram(std::span<const std::u16string> arguments);
bool startProgramFile(const std::filesystem::path& file);

}  // namespace platform
