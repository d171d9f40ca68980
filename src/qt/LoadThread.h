#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "catalogue/CatalogueLoad.h"

namespace quillary::qt {

// Runs the walk of a catalogue load (ReadCatalogue) on a thread of its own, so that the window
// paints and answers meanwhile, and hands the reading to `finished` on the thread that made
// this object, through its event loop. One walk at a time: a new one stops the one under way.
// A stopped walk's reading is dropped, even one already on its way. Destroyed, it stops its
// walk and waits for it to end.
class LoadThread {
 public:
  using Finished = std::function<void(CatalogueReading)>;
  explicit LoadThread(Finished finished) : finished_(std::move(finished)) {}
  LoadThread(const LoadThread&) = delete;
  LoadThread& operator=(const LoadThread&) = delete;
  ~LoadThread() { Stop(); }

  // Walks the tree below `mainDirectory`; `files` and `progress` must outlive the walk, and
  // `progress` takes its steps from the walk's thread.
  void Start(files::FileSystem& files, std::string mainDirectory, ProgressControl& progress);
  // Stops the walk under way, if any, and waits until it has ended: at the next entry or
  // directory it comes to.
  void Stop();
  // A walk has started and its reading has not been handed over yet.
  bool Running() const { return running_; }

 private:
  Finished finished_;
  // Readings are delivered to this object's thread; when it goes, so do those not delivered.
  QObject receiver_;
  std::uint64_t walk_ = 0;  // the latest walk's number: an earlier walk's reading is dropped
  bool running_ = false;
  std::jthread thread_;  // last: stopped and joined before the members it uses go
};

}  // namespace quillary::qt
