// vantor-plot: draws one vantor run (the response, the excitation, the product
// and, when given, the breakpoints) on one log-log chart through gnuplot, as a
// PNG or an SVG picture, and prints the level of each curve. The files are
// read by the program's own reader (read_table). Run "vantor-plot -h" for the
// usage. A POSIX program: it starts gnuplot with posix_spawn.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "levels.h"
#include "platform/scan/decimal_scan.h"
#include "platform/text/number_text.h"
#include "tables/tables.h"

extern char** environ;

namespace {

const char* const prog = "vantor-plot";

const char* const usage_text =
    "Usage: vantor-plot [-s WIDTHxHEIGHT] -o OUTPUT RESPONSE EXCITATION PRODUCT [BREAKPOINTS]\n"
    "       vantor-plot -h\n"
    "\n"
    "Draws the files of one vantor run on one log-log chart: frequency (Hz)\n"
    "across, amplitude up, a grid, one legend entry per file, the breakpoints as\n"
    "markers. Options and files may come in any order.\n"
    "\n"
    "  RESPONSE      the first file given to vantor (the response function)\n"
    "  EXCITATION    the second file given to vantor (the excitation function)\n"
    "  PRODUCT       the product file that vantor wrote\n"
    "  BREAKPOINTS   the breakpoint file that vantor wrote (optional)\n"
    "  -o OUTPUT     the picture to write; its extension picks the format:\n"
    "                .png (PNG, gnuplot's pngcairo terminal) or .svg (SVG)\n"
    "  -s WxH        the picture's size in pixels (default 800x560)\n"
    "  -h            show this help and exit\n"
    "\n"
    "Files are read by vantor's own reader: numbers separated by any white\n"
    "space (CR LF line ends too), taken in pairs (frequency, amplitude), up to the\n"
    "first text that is not a number or 200000 points. Points with a zero,\n"
    "negative or non-finite frequency or amplitude (vantor writes 1.#INFe+000,\n"
    "-1.#INDe+000 and the like for those) cannot stand on log axes: they are left\n"
    "out, with a note on standard error.\n"
    "\n"
    "Prints on standard output a row per file: the points drawn, the first and\n"
    "last frequency, the area under the curve taken segment by segment as power\n"
    "laws, and its square root, the rms (for a PSD in g^2/Hz, the overall g rms).\n"
    "Segments where the frequency falls are left out of the area, with a note.\n"
    "The legend shows the rms of the excitation and of the product.\n"
    "\n"
    "Needs gnuplot (on Debian: apt-get install gnuplot-nox).\n"
    "Exit status: 0 picture written, 1 a file or gnuplot failed, 2 wrong usage.\n";

// ---- the temporary folder: removed on every exit, signals included ----

constexpr int temp_files = 7;  // 1.dat .. 4.dat, plot.gp, the picture, gnuplot.log
constexpr std::size_t temp_path_max = 4096;
char temp_dir[temp_path_max];
char temp_path[temp_files][temp_path_max];
volatile sig_atomic_t temp_made = 0;
volatile pid_t gnuplot_pid = 0;

enum temp_file { dat1 = 0, script = 4, picture = 5, gnuplot_log = 6 };

// Async-signal-safe: only unlink and rmdir.
void remove_temp() {
  if (!temp_made) return;
  for (const char* p : temp_path) unlink(p);
  rmdir(temp_dir);
  temp_made = 0;
}

extern "C" void on_signal(int sig) {
  const pid_t child = gnuplot_pid;
  if (child > 0) {
    kill(child, SIGTERM);
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  remove_temp();
  _exit(128 + sig);
}

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", prog, message.c_str());
  remove_temp();
  std::exit(1);
}

[[noreturn]] void fail_usage(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", prog, message.c_str());
  std::fprintf(stderr, "Try \"%s -h\" for the usage.\n", prog);
  std::exit(2);
}

void note(const std::string& message) { std::fprintf(stderr, "%s: note: %s\n", prog, message.c_str()); }

// ---- the command line: options may stand before, between or after the files ----

struct command_line {
  std::vector<std::string> files;
  std::string out;
  std::string size = "800x560";
};

command_line parse(int argc, char** argv) {
  command_line c;
  bool have_out = false;
  auto add_file = [&](const char* name) {
    if (c.files.size() == 4) fail_usage("too many files: at most RESPONSE EXCITATION PRODUCT BREAKPOINTS");
    c.files.emplace_back(name);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(usage_text, stdout);
      std::exit(0);
    } else if (a == "-o" || a == "-s") {
      if (i + 1 >= argc)
        fail_usage(a == "-o" ? "-o needs the output file name" : "-s needs a size such as 800x560");
      (a == "-o" ? c.out : c.size) = argv[++i];
      if (a == "-o") have_out = true;
    } else if (a.size() > 2 && (a.compare(0, 2, "-o") == 0 || a.compare(0, 2, "-s") == 0)) {
      (a[1] == 'o' ? c.out : c.size) = a.substr(2);
      if (a[1] == 'o') have_out = true;
    } else if (a == "--") {
      for (++i; i < argc; ++i) add_file(argv[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      fail_usage("unknown option: " + a);
    } else {
      add_file(argv[i]);
    }
  }
  if (c.files.size() < 3) fail_usage("needs the response, excitation and product files");
  if (!have_out || c.out.empty()) fail_usage("needs the output picture: -o OUTPUT.png or -o OUTPUT.svg");
  return c;
}

bool ends_with_nocase(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

// "WIDTHxHEIGHT": digits, the first x, digits; each within 100..10000.
void parse_size(const std::string& size, int& width, int& height) {
  const std::size_t x = size.find('x');
  const std::string w = x == std::string::npos ? "" : size.substr(0, x);
  const std::string h = x == std::string::npos ? "" : size.substr(x + 1);
  auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(w) || !digits(h)) fail_usage(size + ": not a size: give WIDTHxHEIGHT in pixels, such as 800x560");
  auto value = [](const std::string& s) {
    const std::size_t first = s.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    if (s.size() - first > 5) return 100000;  // beyond any allowed size
    return std::atoi(s.c_str() + first);
  };
  width = value(w);
  height = value(h);
  if (width < 100 || width > 10000 || height < 100 || height > 10000)
    fail_usage(size + ": width and height must lie between 100 and 10000 pixels");
}

// Every file must be there and readable before anything runs.
void check_file(const std::string& name, const std::string& out) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) fail(name + ": no such file");
  if (S_ISDIR(st.st_mode)) fail(name + ": is a directory, not a file");
  if (access(name.c_str(), R_OK) != 0) fail(name + ": cannot be read (permission denied)");
  struct stat os;
  if (stat(out.c_str(), &os) == 0 && os.st_dev == st.st_dev && os.st_ino == st.st_ino)
    fail(out + ": is one of the input files; refusing to overwrite it");
}

// gnuplot's path as the shell would find it in PATH; empty when it is not there.
std::string find_gnuplot() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  const std::string p = path;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = p.find(':', start);
    const std::size_t length = (colon == std::string::npos ? p.size() : colon) - start;
    // An empty entry stands for the working folder.
    const std::string candidate = length == 0 ? std::string("gnuplot") : p.substr(start, length) + "/gnuplot";
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string::npos) return "";
    start = colon + 1;
  }
}

void make_temp(const std::string& kind) {
  const char* base = std::getenv("TMPDIR");
  std::string dir = (base != nullptr && *base != '\0' ? std::string(base) : std::string("/tmp")) + "/vantor-plot.XXXXXX";
  if (dir.size() + 32 >= temp_path_max) fail("cannot make a temporary folder");
  std::memcpy(temp_dir, dir.c_str(), dir.size() + 1);
  const char* names[temp_files] = {"1.dat", "2.dat", "3.dat", "4.dat", "plot.gp", nullptr, "gnuplot.log"};
  const std::string picture_name = "picture." + kind;
  names[picture] = picture_name.c_str();
  // The paths are known before the folder exists, so that a signal at any
  // time finds them complete.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  const bool made = mkdtemp(temp_dir) != nullptr;
  if (made) {
    for (int i = 0; i < temp_files; ++i) {
      const std::string path = std::string(temp_dir) + "/" + names[i];
      std::memcpy(temp_path[i], path.c_str(), path.size() + 1);
    }
    temp_made = 1;
  }
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGHUP, SIGINT, SIGTERM}) sigaction(sig, &sa, nullptr);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (!made) fail("cannot make a temporary folder");
}

// ---- reading: the program's reader, the program's markers ----

// The whole file, or false when it cannot be read.
bool slurp(const std::string& name, std::string& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return false;
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, got);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool is_space(char c) { return platform::is_space(static_cast<unsigned char>(c)); }

// Reads one file into t as vantor reads it, with the notes on what the
// picture leaves out. vantor's own files write a value that is not finite as
// a marker ("1.#INFe+000"), which the number grammar reads as a number and
// the text "#INFe+000" that ends the reading. Such a marker, as a whole word,
// is read as a 0 of its length: a point that cannot be drawn, and the
// reading goes on past it. Returns false when the file cannot be read.
bool read_file(const std::string& name, func_table& t) {
  std::string bytes;
  if (!slurp(name, bytes)) return false;
  std::string text = bytes;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && !is_space(text[i - 1])) continue;
    const std::size_t n = platform::marker_length(begin + i, end);
    if (n == 0) continue;
    text[i] = '0';
    std::memset(&text[i + 1], ' ', n - 1);
    i += n - 1;
  }

  std::size_t stop = 0;
  t.last = -1;
  if (!text.empty()) {
    std::FILE* m = fmemopen(text.data(), text.size(), "rb");
    if (m == nullptr) return false;
    read_table(m, t);
    stop = read_table_consumed();
    const bool error = read_table_error() != 0;
    std::fclose(m);
    if (error) return false;
  }

  const std::int32_t points = t.last + 1;
  while (stop < bytes.size() && is_space(bytes[stop])) ++stop;
  if (stop < bytes.size()) {
    if (points == max_points) {
      note(name + ": reading stops after 200000 points (vantor stops there too)");
    } else {
      std::size_t item_end = stop;
      while (item_end < bytes.size() && !is_space(bytes[item_end])) ++item_end;
      long line = 1;
      for (std::size_t i = 0; i < stop; ++i) line += bytes[i] == '\n';
      note(name + ": reading stops at line " + std::to_string(line) + ", where \"" +
           bytes.substr(stop, item_end - stop) + "\" is not a number (vantor stops there too)");
    }
  }
  std::int32_t left = 0;
  for (std::int32_t i = 0; i < points; ++i) left += !plot::on_log_axes(t.freq[i], t.amp[i]);
  if (left > 0)
    note(name + ": " + std::to_string(left) + " of " + std::to_string(points) +
         " points left out: zero, negative or non-finite values cannot stand on log axes");
  return true;
}

// The points on log axes, one "frequency amplitude" line each, every digit
// that tells the double.
bool write_points(const char* path, const func_table& t) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  char line[64];
  for (std::int32_t i = 0; i <= t.last; ++i) {
    if (!plot::on_log_axes(t.freq[i], t.amp[i])) continue;
    char* p = std::to_chars(line, line + 30, t.freq[i]).ptr;
    *p++ = ' ';
    p = std::to_chars(p, p + 30, t.amp[i]).ptr;
    *p++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(p - line), f);
  }
  return std::fclose(f) == 0;
}

// "%.Ng" of v, or "%#.Ng" (trailing zeros kept) when all digits count.
std::string general(double v, int digits, bool all_digits = false) {
  char buf[40];
  std::snprintf(buf, sizeof buf, all_digits ? "%#.*g" : "%.*g", digits, v);
  return buf;
}

// ---- drawing ----

const char* const script_body =
    "set output ARG1\n"
    "set logscale xy\n"
    "set xlabel \"Frequency (Hz)\"\n"
    "set ylabel \"Amplitude\"\n"
    "set format x \"%g\"\n"
    "set format y \"%g\"\n"
    "set grid xtics ytics mxtics mytics lt 1 lc rgb \"#c8c8c8\" lw 1, lt 1 lc rgb \"#ececec\" lw 1\n"
    "set key outside bottom center horizontal reverse Left maxrows 2 samplen 3 spacing 1.2 width 2\n"
    "set autoscale xfix\n"
    "set offsets graph 0.03, graph 0.03, 0, 0\n"
    "set border lw 1\n";

const char* const styles[4] = {
    "with lines lw 1.5 lc rgb \"#1f5fbf\"",
    "with lines lw 1.5 lc rgb \"#2e9e3e\"",
    "with lines lw 2.5 lc rgb \"#d4291f\"",
    "with points pt 7 ps 1.1 lc rgb \"#000000\"",
};

// Runs gnuplot on the script; its messages go to the log. User text (the
// names in the legend) reaches gnuplot only as ARG strings: ARG1 is the
// picture, ARG2..ARG5 the data files, ARG6..ARG9 the legend texts.
bool run_gnuplot(const std::string& gnuplot, const std::vector<std::string>& legends) {
  std::vector<std::string> args = {"gnuplot", "-c", temp_path[script], temp_path[picture]};
  for (int i = 0; i < 4; ++i) args.emplace_back(temp_path[dat1 + i]);
  for (int i = 0; i < 4; ++i) args.push_back(i < static_cast<int>(legends.size()) ? legends[i] : "");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, temp_path[gnuplot_log], O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid;
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  const int rc = posix_spawn(&pid, gnuplot.c_str(), &actions, nullptr, argv.data(), environ);
  if (rc == 0) gnuplot_pid = pid;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  pid_t w;
  while ((w = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  gnuplot_pid = 0;
  struct stat st;
  return w == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && stat(temp_path[picture], &st) == 0 &&
         st.st_size > 0;
}

// The picture is made aside and copied at the end, so that a failed run
// leaves no half-written output behind.
bool copy_picture(const std::string& out) {
  std::string bytes;
  if (!slurp(temp_path[picture], bytes)) return false;
  std::FILE* f = std::fopen(out.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written) {
    std::remove(out.c_str());
    return false;
  }
  return true;
}

func_table tables[4];
const char* const roles[4] = {"response", "excitation", "product", "breakpoints"};

}  // namespace

int main(int argc, char** argv) {
  const command_line c = parse(argc, argv);
  std::string kind;
  if (ends_with_nocase(c.out, ".png"))
    kind = "png";
  else if (ends_with_nocase(c.out, ".svg"))
    kind = "svg";
  else
    fail_usage(c.out + ": unknown extension: the output must end in .png or .svg");
  int width, height;
  parse_size(c.size, width, height);
  for (const std::string& f : c.files) check_file(f, c.out);

  const std::string gnuplot = find_gnuplot();
  if (gnuplot.empty()) fail("gnuplot is not installed (on Debian: apt-get install gnuplot-nox)");
  make_temp(kind);

  const int n = static_cast<int>(c.files.size());
  plot::level levels[4];
  for (int i = 0; i < 4; ++i) {
    if (i < n) {
      if (!read_file(c.files[i], tables[i])) fail(c.files[i] + ": cannot be read");
      levels[i] = plot::measure(tables[i].freq, tables[i].amp, tables[i].last + 1);
      if (levels[i].falling > 0)
        note(c.files[i] + ": " + std::to_string(levels[i].falling) + " of " + std::to_string(levels[i].drawn - 1) +
             " segments left out of the area: the frequency falls there");
    } else {
      tables[i].last = -1;
    }
    if (!write_points(temp_path[dat1 + i], tables[i])) fail("cannot write in the temporary folder");
  }

  // The legend: role and name, the rms of the excitation and the product.
  std::vector<std::string> legends;
  std::string plot_line;
  int drawn = 0;
  for (int i = 0; i < n; ++i) {
    std::string legend = std::string(roles[i]) + ": " + c.files[i];
    std::string item;
    if (levels[i].drawn > 0) {
      if (i == 1 || i == 2) legend += " (rms " + general(levels[i].rms(), 4, true) + ")";
      item = "ARG" + std::to_string(i + 2) + " " + styles[i] + " title ARG" + std::to_string(i + 6);
      ++drawn;
    } else {
      note(c.files[i] + ": no point to draw");
      legend += " (no point to draw)";
      item = std::string("keyentry ") + styles[i] + " title ARG" + std::to_string(i + 6);
    }
    legends.push_back(legend);
    plot_line += (plot_line.empty() ? "plot " : ", ") + item;
  }
  if (drawn == 0) fail("nothing to draw: no file holds a point with positive frequency and amplitude");

  std::FILE* s = std::fopen(temp_path[script], "wb");
  if (s == nullptr) fail("cannot write in the temporary folder");
  if (kind == "png")
    std::fprintf(s, "set terminal pngcairo size %d,%d font 'Sans,10' noenhanced\n", width, height);
  else
    std::fprintf(s, "set terminal svg size %d,%d font 'Sans,10' noenhanced\n", width, height);
  std::fputs(script_body, s);
  std::fprintf(s, "%s\n", plot_line.c_str());
  if (std::fclose(s) != 0) fail("cannot write in the temporary folder");

  if (!run_gnuplot(gnuplot, legends)) {
    std::fprintf(stderr, "%s: gnuplot failed:\n", prog);
    std::string log;
    if (slurp(temp_path[gnuplot_log], log)) std::fwrite(log.data(), 1, log.size(), stderr);
    remove_temp();
    return 1;
  }
  if (!copy_picture(c.out)) fail(c.out + ": cannot be written");
  remove_temp();

  // The levels, one row per file; a file without a point to draw has dashes.
  std::printf("%-11s %6s %12s %12s %10s %10s  %s\n", "role", "points", "first Hz", "last Hz", "area", "rms", "file");
  for (int i = 0; i < n; ++i) {
    const plot::level& l = levels[i];
    const bool any = l.drawn > 0;
    std::printf("%-11s %6d %12s %12s %10s %10s  %s\n", roles[i], l.drawn, any ? general(l.first_freq, 6).c_str() : "-",
                any ? general(l.last_freq, 6).c_str() : "-", any ? general(l.area, 4, true).c_str() : "-",
                any ? general(l.rms(), 4, true).c_str() : "-", c.files[i].c_str());
  }
  return 0;
}
