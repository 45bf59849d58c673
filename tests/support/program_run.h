// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running one of the project's programs as a user would: its own process, its
// output in files, its exit status.

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/utf16.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace skyvane::test {

#if defined(_WIN32)
// One argument as the C runtime's command-line parser reads it back.
inline std::wstring quoted_argument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return arg;
  }
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

inline HANDLE inheritable_file(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(native::widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

class ProgramRun {
 public:
  // Starts `program` with `args`; its standard output and error go to files in `dir`.
  ProgramRun(const std::string& program, const std::vector<std::string>& args, const TempDir& dir)
      : out_(dir.file("stdout.txt")), err_(dir.file("stderr.txt")) {
#if defined(_WIN32)
    std::wstring command = quoted_argument(native::widen(program));
    for (const std::string& a : args) {
      command += L" " + quoted_argument(native::widen(a));
    }
    const HANDLE in = inheritable_file("NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = inheritable_file(out_, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = inheritable_file(err_, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &info)) {
      ::CloseHandle(info.hThread);
      process_ = info.hProcess;
    } else {
      ADD_FAILURE() << "cannot start " << program << " (system error " << ::GetLastError() << ")";
    }
    for (const HANDLE h : {in, out, err}) {
      if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      ADD_FAILURE() << "cannot start " << program;
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
#endif
  }
  ~ProgramRun() {
#if defined(_WIN32)
    if (process_ != nullptr) {
      ::TerminateProcess(process_, 255);
      wait();
    }
#else
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
#endif
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Waits for the end; the exit status, or -1 when it did not exit normally.
  int wait() {
#if defined(_WIN32)
    if (process_ == nullptr) return status_;
    ::WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    status_ = ::GetExitCodeProcess(process_, &code) ? static_cast<int>(code) : -1;
    ::CloseHandle(process_);
    process_ = nullptr;
#else
    if (pid_ <= 0) return status_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return status_;
  }
#if !defined(_WIN32)
  void signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
  }

  // Waits at most `limit` for the end: the exit status as wait() gives it, or nothing
  // while the program still runs, so a test can say what it hangs in instead of
  // hanging itself.
  std::optional<int> wait_for(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else if (done < 0 && errno != EINTR) {
        pid_ = -1;
      } else if (std::chrono::steady_clock::now() > end) {
        return std::nullopt;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return status_;
  }

  // One line per thread of the running program: its name, its state and the kernel
  // function it waits in, as Linux shows them.
  std::string thread_states() const {
    std::string lines;
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (dir == nullptr) return "(no threads to show)";
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const std::string task = tasks + "/" + entry->d_name;
      std::string stat = read_bytes(task + "/stat");
      lines += stat.substr(0, stat.find(' ', stat.rfind(')') + 2)) + " in " +
               read_bytes(task + "/wchan") + "\n";
    }
    ::closedir(dir);
    return lines;
  }
#endif

  // What the program wrote, with the line ends a reader sees: Windows' console
  // streams end lines in CR LF.
  std::string out() const { return text_of(out_); }
  std::string err() const { return text_of(err_); }

 private:
  static std::string text_of(const std::string& file) {
    std::string text = read_bytes(file);
#if defined(_WIN32)
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    }
    text = lines;
#endif
    return text;
  }

  std::string out_, err_;
#if defined(_WIN32)
  HANDLE process_ = nullptr;
#else
  pid_t pid_ = -1;
#endif
  int status_ = -1;
};

// Runs the program to its end.
struct Finished {
  int status;
  std::string out, err;
};
inline Finished run_program(const std::string& program, const std::vector<std::string>& args) {
  TempDir dir;
  ProgramRun run(program, args, dir);
  const int status = run.wait();
  return {status, run.out(), run.err()};
}

}  // namespace skyvane::test
