// The `tiebreak` command line as a function, so that the program and the tests run the same code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tiebreak::cli {

// Which commands get their options. Setting up every option of every command costs more than
// analysing a small file, so by default only the command the words name gets its own; the others
// keep their names and descriptions for the help. `Every` sets up all (the tests compare the two).
enum class CommandSetUp { Named, Every };

// Runs the command line with `args` (without the program name): results go to `out`, messages and
// usage errors to `err`. Returns the exit code. A progress line is drawn only when `err` is the
// process's standard error and that is a terminal.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           CommandSetUp setUp = CommandSetUp::Named);

}  // namespace tiebreak::cli
