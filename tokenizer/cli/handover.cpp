/*
 * Hands a zirko-tokenize run that asks for --object-code over to the zirko-objcode program.
 * AsksForObjectCode looks for the flag among all the arguments. HandOverObjectCode then execs the
 * program from the running executable's folder with the same argument vector.
 */
#include "handover.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace zirko::cli {
namespace {

constexpr int kExitUsage = 2;
constexpr const char* kObjectCodeProgram = "zirko-objcode";

// The folder of our own executable, with its final "/".
std::string OwnFolder() {
  char path[PATH_MAX] = {};
  // Leaves one byte free so the zero-filled buffer stays terminated; readlink itself writes no
  // terminator.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  // When the link cannot be read, the program is looked for relative to the working directory.
  if (length <= 0) return "./";
  const std::string own(path, static_cast<std::size_t>(length));
  return own.substr(0, own.rfind('/') + 1);
}

}  // namespace

bool AsksForObjectCode(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--object-code") == 0) return true;
  return false;
}

int HandOverObjectCode(char** argv) {
  const std::string program = OwnFolder() + kObjectCodeProgram;
  ::execv(program.c_str(), argv);
  // execv returns only when it fails, so reaching this line means the handover failed and errno
  // holds the cause.
  std::fprintf(stderr, "zirko-tokenize: --object-code needs %s: %s\n", program.c_str(),
               std::strerror(errno));
  return kExitUsage;
}

}  // namespace zirko::cli
