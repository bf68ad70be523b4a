#pragma once
// The program's arguments as UTF-8, whatever the platform hands to main.
#include <string>
#include <vector>

namespace zolva {

// All arguments, the program's name first. On Windows they are taken in
// UTF-16 from the process (main's argv is in the ANSI code page); elsewhere
// argv already is the bytes the user typed.
std::vector<std::string> utf8_command_args(int argc, char** argv);

}  // namespace zolva
