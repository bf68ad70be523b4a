#pragma once
// The few calls the core makes that each operating system spells its own way.
// One implementation per system under os/, chosen by the build, so no other
// file of the core asks which system it runs on.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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

// One entry of a folder's listing.
struct FolderEntry {
  std::filesystem::path path;
  // A file, or a link to one; not a folder or a device.
  bool regular_file = false;
};

// The entries of `dir` (without "." and ".."), read so that a folder of any
// path length lists: the C runtime's own listing on Windows stops at 260
// characters. False, with `ec` set, when the folder cannot be opened or the
// listing is cut short; `out` then holds what was listed before.
bool list_folder(const std::filesystem::path& dir, std::vector<FolderEntry>& out, std::error_code& ec);

// Makes `dir` a folder that only this user can enter: created if missing
// (mode 0700), then checked as it is, not through a link. False, with `why`,
// when it is a link or no folder, belongs to another user, or lets others
// in: another user may have put it there first to catch what is meant for
// this one.
bool private_folder(const std::filesystem::path& dir, std::string& why);

// The folder for this user's local sockets: the session's runtime folder,
// else one of the user's own in the temporary folder, made if missing. Empty,
// with `why`, when that folder is not the user's alone; empty without `why`
// where local socket names are no files (Windows: a named pipe takes a bare
// name).
std::filesystem::path socket_folder(std::string& why);

// Whether the process at the other end of a connected local socket runs as
// this user; true where the system cannot tell.
bool peer_is_this_user(std::intptr_t socket);

// The program's arguments in UTF-8 as the system keeps them, where it keeps
// them apart from the C runtime's narrow copy (Windows: in UTF-16, which the
// narrow copy loses outside the code page); empty elsewhere.
std::vector<std::string> wide_command_line();

// Requests from outside to end the program: SIGTERM, SIGINT and SIGHUP
// (logout, shutdown, kill, a closed terminal); on Windows the console's
// events (Ctrl+C, the console closed, logoff, shutdown). Once caught, such a
// request no longer ends the process at once: end_requested() turns true and
// the program closes as its close button does. A signal that was ignored at
// start stays ignored (nohup), and the same signal sent again ends the
// process at once (a program that no longer answers still goes). Where the
// process ends as soon as the handler returns (the console closed), the
// handler waits a few seconds for end_request_handled().
void catch_end_requests();
bool end_requested();
void end_request_handled();

// Standard output and error pass bytes through as written, so the tool's
// output is the same on every system (no CR added before LF).
void binary_stdio();

}  // namespace zolva::os
