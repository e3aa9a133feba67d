// Starting the tray program and the browser, and resolving shortcuts, under Wine.
// The programs started are fake_browser.exe and its copy VesperaControlTrayIcon.exe,
// built beside the tests; they write their command lines into a log file.
#include "platform/win32/Shell.h"

#include "common/Folders.h"
#include "wintk/Handles.h"
#include "platform/win32/WideText.h"
#include "support/TempFolder.h"
#include "unit/TestFiles.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace vespera {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::u16string FakeBrowser() { return ProgramFolder() + u"fake_browser.exe"; }

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable is set before any start, so every program started in the test inherits the log
    // path.
    SetEnvironmentVariableW(L"VESPERA_FAKE_PROGRAM_LOG", log_.c_str());
  }
  void TearDown() override { SetEnvironmentVariableW(L"VESPERA_FAKE_PROGRAM_LOG", nullptr); }

  // The command lines the fake programs wrote, once one arrived or the wait ran out.
  std::u16string WaitForStartedPrograms(std::chrono::milliseconds wait = 10s) const {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
      // Polls every 20 ms until something has been written or the wait ends.
      if (fs::exists(log_) && fs::file_size(log_) > 0) break;
      std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(100ms);  // let the writer finish its line
    // The whole log is read as UTF-16LE text.
    return test::Utf16LeText(test::ReadBytes(log_));
  }

  test::TempFolder temp_;
  // log_ is declared after temp_, so the folder exists when this path is formed.
  fs::path log_ = temp_.Path() / "started.log";
};

TEST_F(ShellTest, StartsTheTrayProgramOnlyWhileItsWindowIsAbsent) {
  ASSERT_TRUE(fs::exists(fs::path(ProgramFolder() + kTrayProgramFile)));
  ASSERT_EQ(FindWindowW(nullptr, kTrayWindowTitle), nullptr) << "no tray program runs yet";
  StartTrayProgram();
  EXPECT_NE(WaitForStartedPrograms().find(u"VesperaControlTrayIcon.exe"), std::u16string::npos);

  // The log is cleared so the second start is judged on its own.
  fs::remove(log_);
  // A window with the tray title in this process, which StartTrayProgram takes as a running tray
  // program.
  const win32::UniqueWindow trayWindow(
      CreateWindowExW(0, L"STATIC", kTrayWindowTitle, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(trayWindow);
  StartTrayProgram();
  // Nothing logged within 1.5 seconds counts as no start.
  EXPECT_EQ(WaitForStartedPrograms(1500ms), u"");
}

// Maps HKEY_CLASSES_ROOT of this process to an empty key of the test's own, so that the
// file associations are the test's and no other process sees them.
class ClassesRootOverride {
 public:
  ClassesRootOverride() {
    // The process id in the key name keeps concurrent test processes apart.
    path_ = L"Software\\VesperaTests\\Classes" + std::to_wstring(GetCurrentProcessId());
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    key_.reset(key);
    // From here on, HKEY_CLASSES_ROOT in this process reads and writes under the test's key.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, key_.get());
  }
  ~ClassesRootOverride() {
    // The mapping is undone before the key it points to is closed and deleted.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    key_.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  ClassesRootOverride(const ClassesRootOverride&) = delete;
  ClassesRootOverride& operator=(const ClassesRootOverride&) = delete;

  void SetDefault(const std::wstring& subKey, const std::u16string& value) const {
    // The size in bytes counts the terminating null: "VesperaTest.Page" gives (16 + 1) * 2 = 34.
    RegSetKeyValueW(key_.get(), subKey.c_str(), nullptr, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  }

 private:
  std::wstring path_;
  win32::UniqueRegistryKey key_;
};

TEST_F(ShellTest, OpenInBrowserStartsTheHtmProgramWithTheAddress) {
  // A program path with blanks, quoted in the command and followed by arguments.
  const fs::path browserFolder = temp_.Path() / "My Browser";
  fs::create_directories(browserFolder);
  const std::u16string browser = (browserFolder / "fake browser.exe").u16string();
  fs::copy_file(fs::path(FakeBrowser()), fs::path(browser));
  const ClassesRootOverride classes;
  classes.SetDefault(L".htm", u"VesperaTest.Page");
  // The command has blanks around it, a quoted path containing a blank, and an extra argument.
  classes.SetDefault(L"VesperaTest.Page\\shell\\open\\command", u" \"" + browser + u"\" -new \"%1\" ");

  EXPECT_EQ(OpenInBrowser(u"https://www.example.com/qv914?lang=en"), 0);
  // The log shows the quoted program path followed by the address alone; the -new from the command
  // does not reach the program.
  EXPECT_EQ(WaitForStartedPrograms(), u"\"" + browser + u"\" https://www.example.com/qv914?lang=en\n");
}

TEST_F(ShellTest, OpenInBrowserFailsWithoutAnAssociationOrAProgram) {
  const ClassesRootOverride classes;
  // The result is -1 when .htm has no program id at all.
  EXPECT_EQ(OpenInBrowser(u"https://www.example.com/"), -1) << "no .htm association";

  classes.SetDefault(L".htm", u"VesperaTest.Page");
  classes.SetDefault(L"VesperaTest.Page\\shell\\open\\command", u"C:\\nowhere\\browser.exe %1");
  // The result is also -1 when the command names a program that does not exist.
  EXPECT_EQ(OpenInBrowser(u"https://www.example.com/"), -1) << "the program cannot start";
}

TEST_F(ShellTest, OpenInBrowserHandsTheAddressToTheShellWhenThePageTypeHasNoCommand) {
  const ClassesRootOverride classes;
  // .htm names a type with no command, while the page's own extension has one.
  classes.SetDefault(L".htm", u"VesperaTest.Missing");
  classes.SetDefault(L".vesperatest", u"VesperaTest.Document");
  classes.SetDefault(L"VesperaTest.Document\\shell\\open\\command", u"\"" + FakeBrowser() + u"\" \"%1\"");
  const std::u16string page = temp_.WriteFile(u"page.vesperatest", "<html/>");

  EXPECT_EQ(OpenInBrowser(page), 0);
  // The page path reaching the fake browser shows that the shell opened the page by its own type.
  EXPECT_NE(WaitForStartedPrograms().find(page), std::u16string::npos);
}

// A shell link written with the shell-link object, as the shell itself writes them.
void CreateShellLink(const std::u16string& link, const std::u16string& target) {
  // Paired with the CoUninitialize below.
  CoInitialize(nullptr);
  IShellLinkW* shellLink = nullptr;
  CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                   reinterpret_cast<void**>(&shellLink));
  ASSERT_NE(shellLink, nullptr);
  shellLink->SetPath(win32::Wide(target));
  IPersistFile* file = nullptr;
  shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  ASSERT_NE(file, nullptr);
  // TRUE makes the saved file the object's current one.
  EXPECT_EQ(file->Save(win32::Wide(link), TRUE), S_OK);
  file->Release();
  shellLink->Release();
  CoUninitialize();
}

TEST_F(ShellTest, ResolveShortcutFindsTheTargetOfAShellLink) {
  const std::u16string game = temp_.WriteFile(u"game.exe", "MZ");
  const std::u16string link = temp_.File(u"Game.lnk");
  CreateShellLink(link, game);
  // The target is preset so the test can see it overwritten.
  std::u16string target = u"left over";
  EXPECT_TRUE(ResolveShortcut(link, target));
  EXPECT_EQ(target, game);
}

TEST_F(ShellTest, ResolveShortcutLeavesAnEmptyTargetWhenThereIsNone) {
  const std::u16string notALink = temp_.WriteFile(u"text.lnk", "just text");
  // Both a missing file and a file that is not a link fail.
  for (const std::u16string& shortcut : {temp_.File(u"missing.lnk"), notALink}) {
    std::u16string target = u"left over";
    EXPECT_FALSE(ResolveShortcut(shortcut, target));
    // On failure the target is emptied rather than left as it was.
    EXPECT_EQ(target, u"");
  }
}

}  // namespace
}  // namespace vespera
