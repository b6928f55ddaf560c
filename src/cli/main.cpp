// `tiebreak`: the command line front end for scripts and batches.
#include <iostream>
#include <string>
#include <vector>

#include "cli/run_cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tiebreak::cli::RunCli(args, std::cout, std::cerr);
}
