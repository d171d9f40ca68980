#include "qt/LoadThread.h"

#include <memory>

namespace quillary::qt {

void LoadThread::Start(files::FileSystem& files, std::string mainDirectory,
                       ProgressControl& progress) {
  Stop();
  const std::uint64_t walk = ++walk_;
  running_ = true;
  thread_ = std::jthread([this, walk, &files, &progress,
                          mainDirectory = std::move(mainDirectory)](std::stop_token stop) {
    auto reading = ReadCatalogue(files, mainDirectory, progress, stop);
    if (!reading) return;
    // A queued call's function is copied: the reading travels in a shared box.
    auto box = std::make_shared<CatalogueReading>(std::move(*reading));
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

void LoadThread::Stop() {
  ++walk_;
  running_ = false;
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

}  // namespace quillary::qt
