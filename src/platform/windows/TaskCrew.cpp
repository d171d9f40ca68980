/*
 * Spreads the indexes of one task over the calling thread and helper threads that sleep between
 * runs. Run publishes the task under `lock_`, raises `run_` and wakes the helpers; caller and
 * helpers then draw indexes from one shared counter in Work until it reaches the count. Run and
 * the destructor both take `turn_` before `lock_`.
 */
#include "platform/windows/TaskCrew.h"

#include <system_error>

namespace quillary::windows {
namespace {

// Holds a slim lock exclusively for its scope.
class Exclusive final {
 public:
  explicit Exclusive(SRWLOCK& lock) : lock_(lock) { ::AcquireSRWLockExclusive(&lock_); }
  Exclusive(const Exclusive&) = delete;
  Exclusive& operator=(const Exclusive&) = delete;
  ~Exclusive() { ::ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK& lock_;
};

}  // namespace

TaskCrew::~TaskCrew() {
  {
    const Exclusive turn(turn_);
    const Exclusive lock(lock_);
    leaving_ = true;
    ::WakeAllConditionVariable(&runStarted_);
  }
  // Joined after `lock_` is released: a helper needs that lock to see `leaving_` and to return.
  for (auto& helper : helpers_) helper.join();
}

void TaskCrew::StartHelpers() {
  started_ = true;
  try {
    for (unsigned i = 0; i < wanted_; ++i) helpers_.emplace_back([this] { Help(); });
  } catch (const std::system_error&) {
    // Fewer helpers: the caller does the rest.
  }
}

void TaskCrew::Run(std::size_t count, const std::function<void(std::size_t)>& task) {
  const Exclusive turn(turn_);
  if (!started_) StartHelpers();
  {
    const Exclusive lock(lock_);
    task_ = &task;
    count_ = count;
    next_.store(0);
    // Even a helper that wakes to find no index left counts itself out, so Run cannot return while
    // one may still read `task`.
    helping_ = helpers_.size();
    ++run_;
    ::WakeAllConditionVariable(&runStarted_);
  }
  Work();
  const Exclusive lock(lock_);
  while (helping_ > 0) ::SleepConditionVariableSRW(&helpersDone_, &lock_, INFINITE, 0);
  task_ = nullptr;
}

void TaskCrew::Help() {
  // Matches `run_` before the first run; a helper that gets here after that run was announced
  // finds 1 against 0 and joins in.
  std::uint64_t done = 0;
  ::AcquireSRWLockExclusive(&lock_);
  for (;;) {
    while (!leaving_ && run_ == done)
      ::SleepConditionVariableSRW(&runStarted_, &lock_, INFINITE, 0);
    if (leaving_) break;
    done = run_;
    ::ReleaseSRWLockExclusive(&lock_);
    Work();
    ::AcquireSRWLockExclusive(&lock_);
    if (--helping_ == 0) ::WakeConditionVariable(&helpersDone_);
  }
  ::ReleaseSRWLockExclusive(&lock_);
}

void TaskCrew::Work() {
  // `task_` and `count_` were set before the run was announced, and stay until every helper is
  // done with it.
  for (std::size_t i; (i = next_.fetch_add(1)) < count_;) (*task_)(i);
}

}  // namespace quillary::windows
