// Started by the process start test: writes what it was given (arguments, folder, open
// descriptors) to the file named by SPAWN_PROBE_OUT.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  // Looked at before anything here opens a descriptor of its own.
  std::string fds;
  for (int fd = 0; fd < 1024; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) continue;
    if (!fds.empty()) fds += ' ';
    fds += std::to_string(fd);
  }
  const char* out = std::getenv("SPAWN_PROBE_OUT");
  if (!out) return 2;
  char cwd[4096] = "";
  if (!::getcwd(cwd, sizeof cwd)) return 3;
  std::FILE* f = std::fopen(out, "w");
  if (!f) return 4;
  std::fprintf(f, "argc %d\nargv0 %s\ncwd %s\nfds %s\n", argc, argv[0], cwd, fds.c_str());
  return std::fclose(f) == 0 ? 0 : 5;
}
