/*
 * Signs a built program by running osslsigncode as a child process on POSIX systems, and refuses
 * on Windows. SignProgram builds the arguments, and RunSigner spawns the tool with the password
 * fed to its standard input through a pipe and its output captured in a messages file. The signed
 * copy written beside the file replaces it only when the tool exits with 0.
 */
#include "packager/code_signing.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "packager/build_distribution.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kvx::packager {
namespace fs = std::filesystem;
namespace {

#ifndef _WIN32
// An explicit time wins. Otherwise SOURCE_DATE_EPOCH is used only if it is a whole non-negative
// decimal number; "123abc" or "-5" are ignored, and no -time argument is passed.
std::optional<long long> SigningTime(const SigningRequest& signing) {
  if (signing.time) return signing.time;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long value = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && value >= 0) return value;
  }
  return std::nullopt;
}

// Gives an empty string when the file cannot be opened.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs osslsigncode with the password on its standard input; its messages go
// to a file read back for the error text.
int RunSigner(std::vector<std::string> arguments, const std::string& password, const fs::path& messages) {
  // In the child, standard input is the pipe's read end, and standard output goes to messages
  // (created with mode 0600). Standard error is copied from standard output, so both streams land
  // in one file.
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw BuildError("cannot start osslsigncode (no pipe)");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  posix_spawn_file_actions_addopen(&actions, 1, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its read end, so the child sees end of input once the write end is closed
  // after the password.
  close(pipe_ends[0]);
  // With no password nothing is written, and closing the pipe leaves the child with empty input.
  if (spawned == 0 && !password.empty()) {
    ssize_t unused = write(pipe_ends[1], password.data(), password.size());
    (void)unused;
  }
  close(pipe_ends[1]);
  if (spawned != 0) throw BuildError("cannot start osslsigncode; install it (Debian package osslsigncode)");
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which SignProgram treats as failure like any non-zero
  // exit.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

}  // namespace

void SignProgram(const fs::path& file, const SigningRequest& signing) {
#ifdef _WIN32
  (void)file;
  (void)signing;
  throw BuildError("signing runs osslsigncode, which kvxpack starts on Linux only; sign on Linux");
#else
  // The tool writes to file.signed, and both it and the messages file sit beside the input.
  const fs::path signed_file = file.string() + ".signed";
  const fs::path messages = file.string() + ".signing.txt";
  std::vector<std::string> arguments = {"osslsigncode", "sign", "-pkcs12", signing.pfx.string(), "-h", "sha256"};
  std::string password;
  if (!signing.password_file.empty()) {
    arguments.insert(arguments.end(), {"-readpass", signing.password_file.string()});
  } else if (const char* from_environment = std::getenv("KVXPACK_SIGN_PASSWORD")) {
    password = from_environment;
    // A path, not "-": older osslsigncode releases read only files.
    arguments.insert(arguments.end(), {"-readpass", "/dev/stdin"});
  }
  if (const auto time = SigningTime(signing)) arguments.insert(arguments.end(), {"-time", std::to_string(*time)});
  arguments.insert(arguments.end(), {"-in", file.string(), "-out", signed_file.string()});
  const int code = RunSigner(arguments, password, messages);
  const std::string said = ReadText(messages);
  std::error_code ignored;
  fs::remove(messages, ignored);
  // On failure the partial signed output is removed, and the tool's own text becomes the error
  // message.
  if (code != 0) {
    fs::remove(signed_file, ignored);
    throw BuildError("signing " + file.string() + " failed: " + said);
  }
  // The original is replaced only after success, so a failed signing leaves the unsigned file as
  // it was.
  fs::rename(signed_file, file);
#endif
}

}  // namespace kvx::packager
