/*
 * Runs a task on its own thread, holding its console text in said_, or runs it inside finish()
 * when no thread starts; finish() then says that text once.
 */
#include "side_task.h"

#include <system_error>

#include "console.h"

namespace platform {

side_task::side_task(work run, void* arg) : run_(run), arg_(arg) {
  try {
    thread_ = std::thread(run_held, this);
  } catch (const std::system_error&) {
    // No second thread: finish() runs the task.
  }
}

void side_task::run_held(side_task* task) {
  hold_console_text(&task->said_);
  task->run_(task->arg_);
  hold_console_text(nullptr);
}

void side_task::finish() {
  // A second finish, such as the destructor's after an explicit call, does nothing.
  if (done_) return;
  done_ = true;
  if (thread_.joinable()) {
    thread_.join();
  } else {
    run_held(this);
  }
  say(said_);
}

}  // namespace platform
