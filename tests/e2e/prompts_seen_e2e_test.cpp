// What a person sees: every prompt is on the console before the program
// waits for its answer, and the final prompt before it waits for the key.
// The program runs with standard input and standard output on pipes (so its
// output is not line-buffered for a terminal) and a terminal of its own for
// the key; each answer is written only after the prompt has arrived.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/dialogue.h"
#include "e2e/e2e_runner.h"

namespace {

using namespace e2e;
using clock_type = std::chrono::steady_clock;

// The program started in a fresh folder with the worked example's files,
// standard input and output on pipes held by the test, and a terminal as its
// controlling terminal for the final key.
struct piped_run {
  std::string dir;
  int to_program = -1;    // the program's standard input
  int from_program = -1;  // its standard output
  int master = -1;        // the terminal's other side
  pid_t pid = -1;
  std::string seen;  // all that standard output has delivered so far

  piped_run() {
    char templ[] = "/tmp/vantor-seen-XXXXXX";
    dir = mkdtemp(templ);
    std::ofstream(dir + "/r.txt", std::ios::binary) << response_text;
    std::ofstream(dir + "/e.txt", std::ios::binary) << excitation_text;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    const std::string slave_name = ptsname(master);
    pid = fork();
    if (pid == 0) {
      setsid();
      int tty = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
      if (tty < 0 || chdir(dir.c_str()) != 0) _exit(126);
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      close(tty);
      exec_program();
    }
    close(in[0]);
    close(out[1]);
    to_program = in[1];
    from_program = out[0];
    signal(SIGPIPE, SIG_IGN);  // an answer to a program that has ended fails, it does not end the test
  }
  ~piped_run() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (to_program >= 0) close(to_program);
    if (from_program >= 0) close(from_program);
    if (master >= 0) close(master);
    std::system(("rm -rf " + dir).c_str());
  }

  // Reads standard output until `want` bytes have arrived in all, or ms
  // pass, or the output ends.
  void read_until(std::size_t want, int ms) {
    const auto end = clock_type::now() + std::chrono::milliseconds(ms);
    while (seen.size() < want) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count();
      if (left <= 0) return;
      pollfd p{from_program, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return;
      char buf[4096];
      const ssize_t n = read(from_program, buf, sizeof buf);
      if (n <= 0) return;
      seen.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Whatever more arrives within ms.
  void read_more(int ms) { read_until(seen.size() + 1, ms); }

  void answer(const std::string& text) const {
    ASSERT_EQ(write(to_program, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // True once the program has put its terminal in the waiting mode.
  bool waiting_for_key(int ms) const {
    const auto end = clock_type::now() + std::chrono::milliseconds(ms);
    do {
      termios t{};
      if (tcgetattr(master, &t) == 0 && !(t.c_lflag & ICANON)) return true;
      poll(nullptr, 0, 10);
    } while (clock_type::now() < end);
    return false;
  }

  // The exit status, or -1 when the program still runs after ms.
  int status_within(int ms) {
    const auto end = clock_type::now() + std::chrono::milliseconds(ms);
    do {
      int ws = 0;
      if (waitpid(pid, &ws, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
      }
      poll(nullptr, 0, 10);
    } while (clock_type::now() < end);
    return -1;
  }
};

// How long a prompt may take to arrive: generous, for a loaded machine or an
// emulated processor; a prompt that never comes costs this once.
constexpr int patience_ms = 10000;

TEST(PromptsSeenE2E, EachPromptBeforeItsAnswerIsRead) {
  // The whole console of this dialogue, from a run with all answers given
  // at once; the piped run must show the same text, prompt by prompt.
  const std::string answers[] = {"r.txt\n", "e.txt\n", "o.txt\n", "1\n", "10\n", "1\n", "b.txt\n"};
  std::string all;
  for (const std::string& a : answers) all += a;
  const run_result whole = e2e::run({{{"r.txt", response_text}, {"e.txt", excitation_text}}, all, nullptr});
  ASSERT_EQ(whole.status, 0);
  const std::string& console = whole.console;

  // Each prompt, in order; the console up to its end is all that may be seen
  // before its answer is written.
  const std::string prompts[] = {
      "\n\n Enter the name of the first file. \n",
      "\n Enter the name of the second file. \n",
      "\n\n\n Enter the name of the output file. \n",
      "\n Apply logarithmic interpolation? \n 1=yes  2=no  \n",
      "\n Enter bandwidth \n",
      breakpoint_question,
      breakpoint_name_prompt,
  };
  piped_run run;
  ASSERT_GT(run.pid, 0);
  std::size_t from = 0;
  for (std::size_t k = 0; k < std::size(prompts); ++k) {
    SCOPED_TRACE(prompts[k]);
    const std::size_t at = console.find(prompts[k], from);
    ASSERT_NE(at, std::string::npos);
    from = at + prompts[k].size();
    run.read_until(from, patience_ms);
    ASSERT_EQ(run.seen, console.substr(0, from)) << "the prompt is not on the console while its answer is awaited";
    run.read_more(50);
    ASSERT_EQ(run.seen.size(), from) << "the program went on without its answer";
    run.answer(answers[k]);
  }

  // The final prompt is on the console while the program waits for the key,
  // not only once it ends.
  ASSERT_TRUE(run.waiting_for_key(patience_ms));
  run.read_until(console.size(), 500);
  EXPECT_EQ(run.seen, console);
  EXPECT_EQ(console.substr(console.size() - press_any_key.size()), press_any_key);
  EXPECT_EQ(run.status_within(0), -1) << "the program ended before the key";
  ASSERT_EQ(write(run.master, "x", 1), 1);
  EXPECT_EQ(run.status_within(patience_ms), 0);
}

}  // namespace

#endif  // _WIN32
