// A side task: its work is done when it is finished, and its console text
// comes out at that point, after what the caller said meanwhile, never
// mixed into it.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/side_task.h"

namespace {

struct count_task {
  int counted = 0;
  static void run(void* arg) {
    auto* t = static_cast<count_task*>(arg);
    platform::say("task starts\n");
    for (int i = 0; i < 100000; ++i) t->counted += 1;
    platform::text_line().text("task counted ").integer(t->counted).text("\n").say();
  }
};

TEST(SideTask, ItsTextComesOutWhenItIsFinished) {
  for (int round = 0; round < 50; ++round) {
    count_task work;
    testing::internal::CaptureStdout();
    platform::say("before\n");
    platform::side_task task(count_task::run, &work);
    for (int i = 0; i < 20; ++i) platform::say("caller\n");
    platform::say("finishing\n");
    task.finish();
    platform::say("after\n");
    task.finish();  // a second finish says nothing more
    EXPECT_EQ(work.counted, 100000);
    std::string expected = "before\n";
    for (int i = 0; i < 20; ++i) expected += "caller\n";
    expected += "finishing\ntask starts\ntask counted 100000\nafter\n";
    ASSERT_TRUE(platform::console_written());
    ASSERT_EQ(testing::internal::GetCapturedStdout(), expected) << "round " << round;
  }
}

TEST(SideTask, TheEndOfItsScopeFinishesIt) {
  count_task work;
  testing::internal::CaptureStdout();
  {
    platform::side_task task(count_task::run, &work);
    platform::say("caller\n");
  }
  ASSERT_TRUE(platform::console_written());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "caller\ntask starts\ntask counted 100000\n");
  EXPECT_EQ(work.counted, 100000);
}

}  // namespace
