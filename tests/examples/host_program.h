// A program run as a user runs it from a shell: its standard output and
// error collected, its exit code as the shell gives it, and a time limit
// after which it is killed with the programs it started (its process group;
// on Windows its job), so a program that hangs fails the test rather than
// the test run.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include "support/quoted_argument.h"
#endif

namespace bcam::test {

struct ProgramRun {
  int exitCode = -1;  // 128 + signal when one ended it
  bool timedOut = false;
  std::string out, err;
};

// Lines of a text, without their line ends.
inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

#if defined(_WIN32)

inline ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& directory,
                             std::chrono::seconds limit = std::chrono::seconds(120)) {
  ProgramRun r;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE pipes[2][2];  // [out, err][read, write]
  for (auto& p : pipes) {
    if (!CreatePipe(&p[0], &p[1], &inherit, 0)) return r;
    SetHandleInformation(p[0], HANDLE_FLAG_INHERIT, 0);
  }
  std::wstring line;
  for (const std::string& a : argv)
    line += (line.empty() ? L"" : L" ") + QuotedArgument(std::wstring(a.begin(), a.end()));
  const std::wstring dir(directory.begin(), directory.end());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = pipes[0][1];
  si.hStdError = pipes[1][1];
  PROCESS_INFORMATION pi{};
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  const bool started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, dir.c_str(), &si, &pi);
  CloseHandle(pipes[0][1]);
  CloseHandle(pipes[1][1]);
  std::string* texts[2] = {&r.out, &r.err};
  std::thread readers[2];
  for (int i = 0; i < 2; ++i)
    readers[i] = std::thread([&, i] {
      char buffer[4096];
      DWORD n = 0;
      while (::ReadFile(pipes[i][0], buffer, sizeof buffer, &n, nullptr) && n > 0) texts[i]->append(buffer, n);
    });
  if (started) {
    AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);
    if (WaitForSingleObject(pi.hProcess, DWORD(limit.count() * 1000)) != WAIT_OBJECT_0) {
      r.timedOut = true;
      TerminateJobObject(job, 137);
      WaitForSingleObject(pi.hProcess, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.exitCode = int(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  // What the program started may hold the pipes: the job ends it too.
  TerminateJobObject(job, 137);
  for (std::thread& t : readers) t.join();
  for (auto& p : pipes) CloseHandle(p[0]);
  CloseHandle(job);
  // Text-mode streams end their lines with "\r\n".
  for (std::string* t : texts)
    for (size_t at; (at = t->find("\r\n")) != std::string::npos;) t->erase(at, 1);
  return r;
}

#else

inline ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& directory,
                             std::chrono::seconds limit = std::chrono::seconds(120)) {
  ProgramRun r;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  setpgid(pid, pid);
  close(out[1]);
  close(err[1]);
  const auto end = std::chrono::steady_clock::now() + limit;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&r.out, &r.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timedOut = true;
      kill(-pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, int(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return r;
}

#endif

}  // namespace bcam::test
