#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace quillary::windows {

// A few threads kept to share an indexed task with the thread that hands it over: while one
// waits on a round trip (an open waits on Wine's server, or on Windows' file system filters),
// the others go on. They wait on Windows' slim locks and condition variables, which Wine builds
// on the host's futexes: a wait costs no round trip to its server, where the C++ library's
// (winpthreads', through events) costs several.
class TaskCrew {
 public:
  explicit TaskCrew(unsigned helpers) : wanted_(helpers) {}
  TaskCrew(const TaskCrew&) = delete;
  TaskCrew& operator=(const TaskCrew&) = delete;
  // Lets the helpers go, once no run is under way.
  ~TaskCrew();

  // Calls `task` with every index below `count`, on the caller's thread and on the helpers'
  // (started at the first run; fewer, or none, when threads cannot be had), each index once;
  // returns once every call has returned. One run at a time: another caller waits its turn.
  // `task` must not throw.
  void Run(std::size_t count, const std::function<void(std::size_t)>& task);

 private:
  void StartHelpers();
  void Help();
  void Work();

  const unsigned wanted_;
  SRWLOCK turn_ = SRWLOCK_INIT;  // held for a whole run
  SRWLOCK lock_ = SRWLOCK_INIT;  // guards what follows, but `next_`
  CONDITION_VARIABLE runStarted_ = CONDITION_VARIABLE_INIT;
  CONDITION_VARIABLE helpersDone_ = CONDITION_VARIABLE_INIT;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::uint64_t run_ = 0;    // the latest run's number
  std::size_t helping_ = 0;  // helpers not yet done with the latest run
  bool leaving_ = false;
  bool started_ = false;
  std::atomic<std::size_t> next_ = 0;  // the next index to hand out
  std::vector<std::thread> helpers_;
};

}  // namespace quillary::windows
