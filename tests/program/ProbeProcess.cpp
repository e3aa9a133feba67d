/*
 * Runs a helper program found beside the test executable, writing to its standard input and
 * reading its standard output through anonymous pipes, inside a job that ends it if the test
 * process dies. Start creates both pipes, launches the program suspended, puts it in the job and
 * only then resumes it. ReadLine and WaitForExit loop over ReadWaitingOutput, which moves whatever
 * the pipe holds into unread_, and WaitBriefly, which sleeps on the process handle and the message
 * queue and then dispatches messages. TakeLine cuts complete lines off unread_, so partial output
 * carries over between calls, and Start calls Kill first so an object can be started again.
 */
#include "program/ProbeProcess.h"

#include <algorithm>
#include <utility>

namespace vespera::test {

namespace {

// Anonymous pipes cannot be waited on, so output is looked for at this interval, or sooner
// when a message or the program's end wakes the wait.
constexpr DWORD kOutputPollMilliseconds = 10;

std::wstring ProgramBesideTest(const std::wstring& programName) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  // Keeps everything up to and including the last slash or backslash; with no separator npos + 1
  // wraps to 0 and only the name is returned. For example, "C:\t\x.exe" and "p.exe" give
  // "C:\t\p.exe".
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + programName;
}

// A pipe whose one end the program inherits; the other end stays ours only.
struct Pipe {
  win32::UniqueKernelHandle ours;
  win32::UniqueKernelHandle theirs;
};

std::optional<Pipe> MakePipe(bool theyRead) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return std::nullopt;
  // theyRead picks the direction: for the program's input it gets the read end and we keep the
  // write end, and for its output the reverse.
  Pipe pipe{win32::UniqueKernelHandle(theyRead ? writeEnd : readEnd),
            win32::UniqueKernelHandle(theyRead ? readEnd : writeEnd)};
  SetHandleInformation(pipe.ours.get(), HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// A job that ends the program with the test process, should the test die first.
win32::UniqueKernelHandle MakeKillingJob() {
  win32::UniqueKernelHandle job(CreateJobObjectW(nullptr, nullptr));
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  return job;
}

DWORD TimeLeft(ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  // Clamps at zero instead of letting the unsigned difference wrap: deadline 1000 at tick 1005
  // gives 0, not a wait of nearly 50 days.
  return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

}  // namespace

void PumpWaitingMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit message is posted again, so an outer message loop still sees it and ends.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool ProbeProcess::Start(const std::wstring& programName, const std::wstring& arguments) {
  Kill();
  std::optional<Pipe> input = MakePipe(/*theyRead=*/true);
  std::optional<Pipe> output = MakePipe(/*theyRead=*/false);
  if (!input || !output) return false;

  const std::wstring program = ProgramBesideTest(programName);
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input->theirs.get();
  startup.hStdOutput = output->theirs.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // Inheritance must be on for the program to receive the pipe ends in startup; CREATE_SUSPENDED
  // keeps it from running before it is in the job.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
    return false;
  }
  const win32::UniqueKernelHandle thread(info.hThread);
  process_.reset(info.hProcess);
  // When job_ closes, the kill-on-close limit ends the program, which also happens if the test
  // process dies; without a job the program still runs, only without that guard.
  job_ = MakeKillingJob();
  if (job_) AssignProcessToJobObject(job_.get(), process_.get());
  ResumeThread(thread.get());  // in the job before it runs
  input_ = std::move(input->ours);
  output_ = std::move(output->ours);
  // Their ends close here, so the output pipe breaks when the program ends.
  return true;
}

std::optional<std::string> ProbeProcess::ReadLine(DWORD milliseconds) {
  // For example, ReadLine(500) at tick 10000 sets the deadline to 10500; each pass drains the
  // pipe, returns a complete line if there is one, and otherwise waits at most 10 ms, the last
  // wait shortened to what is left.
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    const bool open = ReadWaitingOutput();
    // A buffered line is taken before the pipe state is checked, so lines written just before the
    // program ended are still returned.
    if (std::optional<std::string> line = TakeLine()) return line;
    if (!open || TimeLeft(deadline) == 0) return std::nullopt;
    WaitBriefly(std::min(kOutputPollMilliseconds, TimeLeft(deadline)));
  }
}

bool ProbeProcess::WriteLine(const std::string& line) {
  // One write with the newline appended; true only when every byte went in, and false before Start
  // or after Kill, when there is no input pipe.
  const std::string text = line + "\n";
  DWORD written = 0;
  return input_ && WriteFile(input_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

std::optional<DWORD> ProbeProcess::WaitForExit(DWORD milliseconds) {
  if (!process_) return std::nullopt;
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  // Polls with a zero timeout instead of blocking on the handle, so output keeps draining and
  // messages keep being dispatched while waiting.
  while (WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
    if (TimeLeft(deadline) == 0) return std::nullopt;
    ReadWaitingOutput();  // a full pipe would hold the program
    WaitBriefly(std::min(kOutputPollMilliseconds, TimeLeft(deadline)));
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void ProbeProcess::Kill() {
  // Only a program still running is terminated, with code 1, then given up to 5 seconds to end
  // before all handles and buffered output are dropped.
  if (process_ && WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
  }
  input_.reset();
  output_.reset();
  process_.reset();
  job_.reset();
  unread_.clear();
}

std::optional<std::string> ProbeProcess::TakeLine() {
  // For example, unread_ "ok\r\npar" gives "ok" and keeps "par", since a line counts only once its
  // '\n' has arrived.
  const std::size_t end = unread_.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = unread_.substr(0, end);
  unread_.erase(0, end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool ProbeProcess::ReadWaitingOutput() {
  DWORD waiting = 0;
  // The peek reports the waiting byte count without blocking; false means there is no pipe or the
  // peek failed, as it does once the program's end is closed and nothing is left.
  if (!output_ || !PeekNamedPipe(output_.get(), nullptr, 0, nullptr, &waiting, nullptr)) return false;
  if (waiting == 0) return true;
  std::string chunk(waiting, '\0');
  DWORD read = 0;
  // Reads only the peeked amount, so the read does not block; only the bytes actually read are
  // appended.
  if (!ReadFile(output_.get(), chunk.data(), waiting, &read, nullptr)) return false;
  unread_.append(chunk, 0, read);
  return true;
}

void ProbeProcess::WaitBriefly(DWORD milliseconds) const {
  // Once the program has ended its handle stays signalled: then wait for messages only.
  const HANDLE process = process_.get();
  // Any result other than WAIT_TIMEOUT, including a failed wait when no program was started,
  // leaves the count at 0.
  const DWORD handles = WaitForSingleObject(process, 0) == WAIT_TIMEOUT ? 1 : 0;
  // MWMO_INPUTAVAILABLE also wakes for messages already queued before the call, not only for new
  // ones.
  MsgWaitForMultipleObjectsEx(handles, &process, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  PumpWaitingMessages();
}

}  // namespace vespera::test
