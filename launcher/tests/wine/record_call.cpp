// Stands in for a program the launcher starts (the browser, the file manager): appends its
// whole command line, as UTF-8, and a line "---" to "<its own path>.calls", then ends.
#include <windows.h>

#include <string>

int main() {
  const wchar_t* line = ::GetCommandLineW();
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), bytes, nullptr, nullptr);
  text += "\n---\n";

  std::wstring calls(32768, L'\0');
  calls.resize(::GetModuleFileNameW(nullptr, calls.data(), static_cast<DWORD>(calls.size())));
  calls += L".calls";
  const HANDLE file = ::CreateFileW(calls.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
  return ok ? 0 : 1;
}
