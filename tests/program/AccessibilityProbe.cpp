// The screen reader of the accessibility tests: asks a window's controls what they are from
// a process of its own, as a screen reader does, and prints what they say in UTF-8.
//   accessibility_probe list WINDOW   a line per child window that gives an accessible object:
//                                     WINDOW <tab> name <tab> role <tab> state <tab> item count,
//                                     then <tab> item <tab> name <tab> role <tab> state per item
//   accessibility_probe hold CONTROL  takes the control's object, prints "ready NAME", waits for
//                                     a line on standard input, asks for the name once more and
//                                     prints "after HRESULT"
//   accessibility_probe press CONTROL runs the control's default action: "press HRESULT"
// Windows are given and printed in decimal, states and results in hex (0x...). Exit code 0
// once it has asked, 1 when the control gave no object, 2 for a wrong command line.
#include "program/AccessibleCalls.h"
#include "wintk/Handles.h"

#include <windows.h>
#include <oleacc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vespera::test::AccessibleOf;
using vespera::test::ChildId;
using vespera::win32::ComPtr;

class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

class OwnedText {
 public:
  OwnedText() = default;
  ~OwnedText() { SysFreeString(text_); }
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  BSTR* put() { return &text_; }
  BSTR get() const { return text_; }

 private:
  BSTR text_ = nullptr;
};

class OwnedVariant {
 public:
  OwnedVariant() { VariantInit(&value_); }
  ~OwnedVariant() { VariantClear(&value_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  VARIANT* put() { return &value_; }
  long Integer() const { return value_.vt == VT_I4 ? value_.lVal : 0; }

 private:
  VARIANT value_;
};

std::string Utf8(BSTR text) {
  if (text == nullptr) return {};
  const int length = static_cast<int>(SysStringLen(text));
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, converted.data(), size, nullptr, nullptr);
  return converted;
}

std::string Hex(long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
  return text;
}

// Straight to the pipe, unbuffered and without a text mode's line ends.
void PrintLine(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void WaitForInputLine() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char character = 0;
  DWORD read = 0;
  while (ReadFile(input, &character, 1, &read, nullptr) && read == 1 && character != '\n') {
  }
}

std::string Name(IAccessible& object, long child, HRESULT* result = nullptr) {
  OwnedText name;
  const HRESULT answer = object.get_accName(ChildId(child), name.put());
  if (result != nullptr) *result = answer;
  return SUCCEEDED(answer) ? Utf8(name.get()) : std::string();
}

long Role(IAccessible& object, long child) {
  OwnedVariant role;
  return SUCCEEDED(object.get_accRole(ChildId(child), role.put())) ? role.Integer() : 0;
}

long State(IAccessible& object, long child) {
  OwnedVariant state;
  return SUCCEEDED(object.get_accState(ChildId(child), state.put())) ? state.Integer() : 0;
}

// Name, role and state, tab-separated, the way both kinds of line end.
std::string Summary(IAccessible& object, long child) {
  return Name(object, child) + "\t" + std::to_string(Role(object, child)) + "\t" + Hex(State(object, child));
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  try {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

std::string Decimal(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

int List(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    const ComPtr<IAccessible> object = AccessibleOf(child);
    if (!object) continue;
    long items = 0;
    if (FAILED(object->get_accChildCount(&items))) items = 0;
    PrintLine(Decimal(child) + "\t" + Summary(*object.get(), CHILDID_SELF) + "\t" + std::to_string(items));
    for (long item = 1; item <= items; ++item) PrintLine("\titem\t" + Summary(*object.get(), item));
  }
  return 0;
}

int Hold(HWND control) {
  const ComPtr<IAccessible> object = AccessibleOf(control);
  if (!object) return 1;
  PrintLine("ready " + Name(*object.get(), CHILDID_SELF));
  WaitForInputLine();
  HRESULT result = S_OK;
  Name(*object.get(), CHILDID_SELF, &result);
  PrintLine("after " + Hex(result));
  return 0;
}

int Press(HWND control) {
  const ComPtr<IAccessible> object = AccessibleOf(control);
  if (!object) return 1;
  PrintLine("press " + Hex(object->accDoDefaultAction(ChildId(CHILDID_SELF))));
  return 0;
}

HWND ParseWindow(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0') return nullptr;
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string command = argv[1];
  const HWND window = ParseWindow(argv[2]);
  if (window == nullptr) return 2;
  const ComApartment apartment;
  if (command == "list") return List(window);
  if (command == "hold") return Hold(window);
  if (command == "press") return Press(window);
  return 2;
}
