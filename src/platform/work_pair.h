// Two instances of a large static work object, for the two calls of a run
// that may go on at the same time on two threads (one per table): each call
// claims an instance no other call holds and gives it back when it returns.
// The run never makes more than two such calls at once.
#pragma once

#include <atomic>

namespace platform {

template <class T>
class work_pair {
 public:
  class claim {
   public:
    explicit claim(work_pair& pair) : pair_(pair) {
      for (;;) {
        for (int k = 0; k < 2; ++k) {
          if (!pair.busy_[k].test_and_set(std::memory_order_acquire)) {
            k_ = k;
            return;
          }
        }
      }
    }
    claim(const claim&) = delete;
    claim& operator=(const claim&) = delete;
    ~claim() { pair_.busy_[k_].clear(std::memory_order_release); }

    T& operator*() const { return pair_.items_[k_]; }
    T* operator->() const { return &pair_.items_[k_]; }

   private:
    work_pair& pair_;
    int k_ = 0;
  };

 private:
  T items_[2];
  std::atomic_flag busy_[2];
};

}  // namespace platform
