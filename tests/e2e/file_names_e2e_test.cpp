// Names outside ASCII, end to end on the built program: names piped in as
// UTF-8 at all four name prompts, found and created on disk under those
// names; piped bytes that are not UTF-8; a name that leads to the product
// file by another path; and on Windows, names typed on a console.
#include <gtest/gtest.h>

#include <string>

#include "e2e/dialogue.h"
#include "e2e/e2e_runner.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <thread>
#endif

namespace {

using namespace e2e;

const std::string worked_statistics =
    statistics("3", "          10", "          40", "8", "           5", "          60");

// The worked example's breakpoint file (what it holds is tested in
// breakpoints_e2e_test; here only the name it is written under).
const std::string worked_breakpoints =
    " 1.0001e+001  6.0000e+000 \n 1.5000e+001  6.0000e+000 \n 2.0000e+001  3.9999e+000 \n 4.0000e+001  2.0000e+000 \n";

// The worked example with breakpoints under the given names: the console
// shows each name as it was given.
std::string worked_console(const std::string& first, const std::string& second, const std::string& product,
                           const std::string& breakpoints) {
  return e2e::opening() + opened(first, second) + worked_statistics + declined_resampling + trace("2", "7") +
         product_named(product) + breakpoint_question + breakpoint_name_prompt + "\n" + breakpoints + press_any_key;
}

// The names are UTF-8 here, in the answers and on disk alike.
TEST(FileNamesE2E, Utf8NamesAtEveryPrompt) {
  const std::string first = "donn\xC3\xA9" "es.txt";                                // données.txt
  const std::string second = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.txt";        // Ωμέγα.txt
  const std::string product = "\xE6\x95\xB0\xE6\x8D\xAE.txt";                       // 数据.txt
  const std::string breakpoints = "St\xC3\xBCtzstellen \xE2\x80\x93 \xF0\x9F\x93\x88.txt";  // Stützstellen – 📈.txt
  e2e::run_result r = e2e::run({{{first, response_text}, {second, excitation_text}},
                                first + " " + second + " " + product + " 2 1 \"" + breakpoints + "\"\n", nullptr});
  EXPECT_EQ(r.console, worked_console(first, second, product, worked_breakpoints));
  EXPECT_EQ(r.files[product], worked_product);
  EXPECT_EQ(r.files[breakpoints], worked_breakpoints);
  EXPECT_EQ(r.files.size(), 4u);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
}

// A breakpoint name that leads to the product file by another path is the
// product file: refused, and the product file stays as written.
TEST(FileNamesE2E, Utf8NameOfTheProductFileByAnotherPath) {
  const std::string product = "\xE6\x95\xB0\xE6\x8D\xAE.txt";  // 数据.txt
  e2e::run_result r = e2e::run({{{"r.txt", response_text}, {"e.txt", excitation_text}},
                                "r.txt e.txt " + product + " 2 1 ./" + product + "\n", nullptr});
  EXPECT_EQ(r.console, e2e::opening() + opened("r.txt", "e.txt") + worked_statistics + declined_resampling +
                           trace("2", "7") + product_named(product) + breakpoint_question + breakpoint_name_prompt +
                           "\n Failed to create file: ./" + product + " (it is the product file) \n" + press_any_key);
  EXPECT_EQ(r.files[product], worked_product);
  EXPECT_EQ(r.files.size(), 3u);
  EXPECT_EQ(r.status, 1);
}

// Piped bytes that are not UTF-8 (e acute as the single byte 0xE9): the
// Windows build reads them in the ANSI code page, as it always has, and the
// files are named so; POSIX systems name the files by the bytes.
TEST(FileNamesE2E, NamesThatAreNotUtf8) {
  const std::string first = "caf\xE9.txt";
  const std::string product = "r\xE9sultat.txt";
  const std::string breakpoints = "\xE9t\xE9.txt";
#ifdef _WIN32
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", the names are spelled in 1252";
  // The same names as the file system has them, in UTF-8.
  const std::string first_on_disk = "caf\xC3\xA9.txt";
  const std::string product_on_disk = "r\xC3\xA9sultat.txt";
  const std::string breakpoints_on_disk = "\xC3\xA9t\xC3\xA9.txt";
#else
  const std::string& first_on_disk = first;
  const std::string& product_on_disk = product;
  const std::string& breakpoints_on_disk = breakpoints;
#endif
  e2e::run_result r = e2e::run({{{first_on_disk, response_text}, {"e.txt", excitation_text}},
                                first + " e.txt " + product + " 2 1 " + breakpoints + "\n", nullptr});
  EXPECT_EQ(r.console, worked_console(first, "e.txt", product, worked_breakpoints));
  EXPECT_EQ(r.files[breakpoints_on_disk], worked_breakpoints);
  EXPECT_EQ(r.files[product_on_disk], worked_product);
  EXPECT_EQ(r.files.size(), 4u);
  EXPECT_EQ(r.status, 0);
}

#ifdef _WIN32

namespace fs = std::filesystem;

// The pseudo console (Windows 10 1809 and later, and Wine), looked up when
// the test runs so that the tests start on systems without it.
using pseudo_console = void*;
using create_console_fn = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, pseudo_console*);
using close_console_fn = void(WINAPI*)(pseudo_console);
constexpr DWORD_PTR attribute_pseudo_console = 0x00020016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE

template <class F>
F kernel_function(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

HANDLE inheritable_file(const fs::path& path, bool for_writing) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(path.c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &sa, for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A pseudo console that this process has joined, in a fresh folder. A
// process joins a console through another process on it: a first run of
// the program with no answers waits there for its key until the test has
// joined, and is then ended.
struct joined_console {
  bool ready = false;
  pseudo_console console = nullptr;
  close_console_fn close_console = nullptr;
  HANDLE to_console = nullptr, from_console = nullptr;
  std::thread drain;  // reads and drops what the console shows
  HANDLE input = INVALID_HANDLE_VALUE;  // the console's input buffer, inheritable
  fs::path dir;

  joined_console() {
    const auto create_console = kernel_function<create_console_fn>("CreatePseudoConsole");
    close_console = kernel_function<close_console_fn>("ClosePseudoConsole");
    if (create_console == nullptr || close_console == nullptr) return;
    dir = fs::temp_directory_path() / ("vantor-typed-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    HANDLE keys = nullptr, screen = nullptr;
    if (!CreatePipe(&keys, &to_console, nullptr, 0) || !CreatePipe(&from_console, &screen, nullptr, 0)) return;
    const HRESULT made = create_console(COORD{80, 25}, keys, screen, 0, &console);
    CloseHandle(keys);
    CloseHandle(screen);
    if (made != S_OK) {
      console = nullptr;
      return;
    }
    drain = std::thread([h = from_console] {
      char buf[4096];
      DWORD n = 0;
      while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) {
      }
    });

    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string attributes(size, '\0');
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    UpdateProcThreadAttribute(list, 0, attribute_pseudo_console, console, sizeof console, nullptr, nullptr);
    std::ofstream(dir / "no answers", std::ios::binary).close();
    HANDLE in = inheritable_file(dir / "no answers", false), out = inheritable_file(dir / "first run", true);
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = in;
    si.StartupInfo.hStdOutput = out;
    si.StartupInfo.hStdError = out;
    si.lpAttributeList = list;
    const fs::path exe = fs::absolute(VANTOR_EXE);
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    PROCESS_INFORMATION pi{};
    const bool started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        EXTENDED_STARTUPINFO_PRESENT, nullptr, dir.c_str(), &si.StartupInfo, &pi) != 0;
    DeleteProcThreadAttributeList(list);
    CloseHandle(in);
    CloseHandle(out);
    if (!started) return;
    FreeConsole();
    bool joined = false;
    for (int i = 0; i < 500 && !(joined = AttachConsole(pi.dwProcessId) != 0); ++i) Sleep(10);
    TerminateProcess(pi.hProcess, 9);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    fs::remove(dir / "no answers");
    fs::remove(dir / "first run");
    if (!joined) return;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                        OPEN_EXISTING, 0, nullptr);
    // Lines typed as a user types them, whatever mode the first run left.
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    SetConsoleMode(input, mode | ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    ready = input != INVALID_HANDLE_VALUE;
    if (!ready) return;
    // The first run was ended in its key wait, and a console may still hold
    // that read and give it the next key typed (Wine does, now and then):
    // one key for it, then whatever is left is cleared, so that the runs'
    // first keys reach the runs.
    type(L"x");
    Sleep(200);
    FlushConsoleInputBuffer(input);
  }
  ~joined_console() {
    if (input != INVALID_HANDLE_VALUE) {
      CloseHandle(input);
      FreeConsole();
    }
    if (console != nullptr) close_console(console);
    if (to_console != nullptr) CloseHandle(to_console);
    if (drain.joinable()) drain.join();
    if (from_console != nullptr) CloseHandle(from_console);
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  // Types the text as keys, each pressed and released; a carriage return is
  // the Enter key.
  void type(const std::wstring& text) const {
    for (wchar_t ch : text) {
      INPUT_RECORD r[2] = {};
      for (int i = 0; i < 2; ++i) {
        KEY_EVENT_RECORD& k = r[i].Event.KeyEvent;
        r[i].EventType = KEY_EVENT;
        k.bKeyDown = i == 0;
        k.wRepeatCount = 1;
        k.wVirtualKeyCode = ch == L'\r' ? VK_RETURN : 0;
        k.uChar.UnicodeChar = ch;
      }
      DWORD n = 0;
      ASSERT_TRUE(WriteConsoleInputW(input, r, 2, &n));
      ASSERT_EQ(n, 2u);
    }
  }

  // Runs the program in the folder with the console as its standard input
  // and the keys typed before it starts; standard output goes to the file
  // "console". A key ends the final wait. The exit status, -1 when the run
  // does not end.
  int run(const std::wstring& typed) const {
    type(typed);
    HANDLE out = inheritable_file(dir / "console", true);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = out;
    si.hStdError = out;
    const fs::path exe = fs::absolute(VANTOR_EXE);
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    PROCESS_INFORMATION pi{};
    const bool started =
        CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi) != 0;
    CloseHandle(out);
    if (!started) return -1;
    DWORD mode = ~DWORD{0};
    for (int i = 0; i < 500 && GetConsoleMode(input, &mode) && mode != 0; ++i) Sleep(10);  // the wait's mode
    type(L"q");
    DWORD code = ~DWORD{0};
    if (WaitForSingleObject(pi.hProcess, 5000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(pi.hProcess, &code);
    } else {
      TerminateProcess(pi.hProcess, 9);
      WaitForSingleObject(pi.hProcess, INFINITE);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
  }

  std::string text_of(const std::wstring& name) const {
    const std::u8string path = (dir / name).u8string();
    return e2e::read_text_file(std::string(path.begin(), path.end()));
  }
};

// Names typed on a console whose input code page is 850: the console gives
// the program the bytes of that page ("é" 0x82, "ø" 0x9B, which code page
// 437 lacks), and the program finds and creates the files by the names
// typed. The console text shows the bytes as typed.
TEST(FileNamesE2E, NamesTypedOnAConsoleInCodePage850) {
  joined_console con;
  if (con.console == nullptr) GTEST_SKIP() << "this Windows has no pseudo console to run on";
  ASSERT_TRUE(con.ready) << "cannot join the pseudo console";
  ASSERT_TRUE(SetConsoleCP(850));
  std::ofstream(con.dir / L"donn\u00e9es.txt", std::ios::binary) << "10 1\n20 2\n";
  std::ofstream(con.dir / L"e.txt", std::ios::binary) << "10 1\n20 2\n";
  EXPECT_EQ(con.run(L"donn\u00e9es.txt e.txt \u00f8rsted.txt 2 2\r"), 0);
  EXPECT_EQ(con.text_of(L"console"),
            e2e::opening() + opened("donn\x82" "es.txt", "e.txt") +
                statistics("2", "          10", "          20", "2", "          10", "          20") +
                declined_resampling + trace("1", "1") + product_named("\x9Brsted.txt") + breakpoint_question +
                press_any_key);
  EXPECT_EQ(con.text_of(L"\u00f8rsted.txt"), "  1.00000e+001    1.0000e+000 \n  2.00000e+001    4.0000e+000 \n");
}

#endif  // _WIN32

}  // namespace
