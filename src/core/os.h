#pragma once
// The few calls the core makes that each operating system spells its own way.
// One implementation per system under os/, chosen by the build, so no other
// file of the core asks which system it runs on.
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace zolva::os {

// The broken-down local time of t; false when the system cannot tell it.
bool local_time(std::time_t t, std::tm& out);

// Opens a file for binary writing (created or truncated); the name is given
// to the system in its own wide form where it has one. Null on failure.
std::FILE* open_for_writing(const std::filesystem::path& path);

// Writes what the stream holds through to the disk; false when it could not.
bool flush_to_disk(std::FILE* f);

// When nothing written to the stream can arrive any more, the errno a write
// would meet: EBADF when it is closed, EPIPE when its reader has gone (a pipe
// whose other end was closed). 0 otherwise, and where the system cannot tell.
int output_gone(std::FILE* f);

// The running executable's path; empty when it cannot be told.
std::filesystem::path executable_path();

// Whether process `pid` runs the program at `executable`: that file name in
// that folder (a copy or link of the program in another folder is another
// program: it keeps its files there). A process that is gone runs none;
// unknown when the system will not say.
enum class ProcessMatch { same, other, unknown };
ProcessMatch process_runs(long long pid, const std::filesystem::path& executable);

// An environment variable as a path, read so that non-ASCII values survive;
// empty when unset or empty.
std::filesystem::path environment_path(const char* name);

// The user's home folder as the system names it; empty when unknown.
std::filesystem::path home_folder();

// Standard output and error pass bytes through as written, so the tool's
// output is the same on every system (no CR added before LF).
void binary_stdio();

}  // namespace zolva::os
