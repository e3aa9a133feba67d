/*
 * Starts a program from the test executable's folder with an edited copy of the parent's
 * environment. The process starts suspended, is placed in a job that kills it when the job handle
 * closes, and is then resumed. Kill ends a still-running process and waits up to five seconds
 * before dropping both handles. Start calls Kill first, so each object holds at most one process.
 */
#include "program/ChildProcess.h"

#include <cwctype>
#include <map>

namespace vespera::test {

namespace {

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The parent's environment with the changes applied, as CreateProcessW takes it.
std::wstring EnvironmentBlock(const EnvironmentChanges& changes) {
  // Names are upper-cased for the key so that a change matches an inherited variable whatever its
  // case.
  std::map<std::wstring, std::wstring> variables;  // upper-case name -> "Name=value"
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring text = entry;
      // The search starts at 1 so that entries whose name begins with '=' keep that character in
      // the name; entries with no '=' after it are dropped.
      const std::size_t equals = text.find(L'=', 1);
      if (equals != std::wstring::npos) variables[Upper(text.substr(0, equals))] = text;
    }
    FreeEnvironmentStringsW(strings);
  }
  for (const auto& [name, value] : changes) {
    if (value) variables[Upper(name)] = name + L"=" + *value;
    else variables.erase(Upper(name));
  }
  std::wstring block;
  for (const auto& [key, entry] : variables) block += entry + L'\0';
  // Each entry ends with one null and the block ends with another, so {"A=1"} gives "A=1\0\0".
  return block + L'\0';
}

}  // namespace

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, which gives an empty
  // folder.
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

bool ChildProcess::Start(const std::wstring& programName, const std::wstring& arguments,
                         const EnvironmentChanges& changes) {
  Kill();
  job_.reset(CreateJobObjectW(nullptr, nullptr));
  if (job_) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  const std::wstring program = ExecutableFolder() + programName;
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  std::wstring environment = EnvironmentBlock(changes);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | CREATE_SUSPENDED, environment.data(), nullptr,
                      &startup, &info)) {
    return false;
  }
  win32::UniqueKernelHandle thread(info.hThread);
  process_.reset(info.hProcess);
  if (job_) AssignProcessToJobObject(job_.get(), process_.get());
  ResumeThread(thread.get());  // in the job before it runs
  return true;
}

std::optional<DWORD> ChildProcess::WaitForExit(DWORD milliseconds) {
  if (!process_) return std::nullopt;
  // A timeout or a failed wait also gives nullopt.
  if (WaitForSingleObject(process_.get(), milliseconds) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void ChildProcess::Kill() {
  if (process_ && WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
  }
  process_.reset();
  job_.reset();
}

}  // namespace vespera::test
