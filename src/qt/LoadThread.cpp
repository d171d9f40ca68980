/*
 * Runs each catalogue walk on a worker thread and queues its result to the receiver's event loop.
 * walk_ and running_ have no lock, so Start and Stop belong on the receiver's thread; the worker
 * only carries its own number by value.
 */
#include "qt/LoadThread.h"

#include <memory>

namespace quillary::qt {

void LoadThread::Start(files::FileSystem& files, std::string mainDirectory,
                       ProgressControl& progress, bool showFileNames) {
  Retire();
  const std::uint64_t walk = ++walk_;
  running_ = true;
  thread_ = std::jthread([this, walk, &files, &progress, showFileNames,
                          mainDirectory = std::move(mainDirectory)](std::stop_token stop) {
    auto reading = ReadCatalogue(files, mainDirectory, progress, stop);
    if (!reading) return;
    LoadedCatalogue loaded{std::move(*reading), nullptr};
    if (loaded.reading.count > 0)
      loaded.ancestors = std::make_unique<LineageModel>(loaded.reading.catalogue.get(),
                                                        LineageView::kAncestors, showFileNames);
    // Catches a stop that came while the view was being made; a later one is caught by the number
    // check in the queued call.
    if (stop.stop_requested()) return;
    // A queued call's function is copied: what was made travels in a shared box.
    auto box = std::make_shared<LoadedCatalogue>(std::move(loaded));
    QMetaObject::invokeMethod(
        &receiver_,
        [this, walk, box] {
          if (walk != walk_) return;  // stopped, or another walk started, after it had ended
          running_ = false;
          finished_(std::move(*box));
        },
        Qt::QueuedConnection);
  });
}

void LoadThread::Retire() {
  // Outdates a delivery already queued: walk 1's call then finds walk_ at 2 and returns.
  ++walk_;
  running_ = false;
  if (thread_.joinable()) {
    thread_.request_stop();
    // Assigning over a joinable jthread would wait for it to end, so Start needs thread_ emptied
    // first.
    retired_.push_back(std::move(thread_));
  }
}

void LoadThread::Stop() {
  Retire();
  for (std::jthread& walk : retired_) walk.join();
  retired_.clear();
}

}  // namespace quillary::qt
