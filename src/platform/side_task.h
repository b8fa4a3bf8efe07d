// One task run on a second thread while the caller goes on, its console text
// held back until the caller finishes it: the console then reads exactly as
// if the task had run at that point. Where no second thread can be started,
// the task runs when it is finished, in the caller's thread.
#pragma once

#include <string>
#include <thread>

namespace platform {

class side_task {
 public:
  using work = void (*)(void* arg);

  // Starts `run(arg)`. The task must not read answers from standard input.
  side_task(work run, void* arg);
  side_task(const side_task&) = delete;
  side_task& operator=(const side_task&) = delete;
  ~side_task() { finish(); }

  // Waits for the task (or runs it now), then says its console text.
  void finish();

 private:
  static void run_held(side_task* task);

  work run_;
  void* arg_;
  std::string said_;  // the task's console text, in order
  std::thread thread_;
  bool done_ = false;
};

}  // namespace platform
