#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/CatalogueLoad.h"
#include "trees/LineageModel.h"

namespace quillary::qt {

// What a load's thread made: the reading and, when it counted entries, the ancestor view of its
// catalogue, which the window shows first (a big catalogue's view takes a while to make).
struct LoadedCatalogue {
  CatalogueReading reading;
  std::unique_ptr<LineageModel> ancestors;
};

// Runs the walk of a catalogue load (ReadCatalogue) and the making of its ancestor view on a
// thread of its own, so that the window paints and answers meanwhile, and hands both to
// `finished` on the thread that made this object, through its event loop. One walk at a time:
// a new one stops the one under way, without waiting for it. A stopped walk's reading is
// dropped, even one already on its way. Destroyed, it stops its walks and waits for them.
class LoadThread {
 public:
  using Finished = std::function<void(LoadedCatalogue)>;
  explicit LoadThread(Finished finished) : finished_(std::move(finished)) {}
  LoadThread(const LoadThread&) = delete;
  LoadThread& operator=(const LoadThread&) = delete;
  ~LoadThread() { Stop(); }

  // Walks the tree below `mainDirectory` and makes the ancestor view, with file names in its
  // labels or not; `files` and `progress` must outlive the walk (and Stop), and `progress`
  // takes its steps from the walk's thread. A walk under way is stopped and left to end by
  // itself: it no longer reads or steps, but a big view may take it a moment to finish.
  void Start(files::FileSystem& files, std::string mainDirectory, ProgressControl& progress,
             bool showFileNames);
  // Stops the walk under way, if any, and waits until every walk has ended: the walk at the
  // next entry or directory it comes to, the links at the next record.
  void Stop();
  // A walk has started and its reading has not been handed over yet.
  bool Running() const { return running_; }

 private:
  // Stops the walk under way, without waiting for it.
  void Retire();

  Finished finished_;
  // Readings are delivered to this object's thread; when it goes, so do those not delivered.
  QObject receiver_;
  std::uint64_t walk_ = 0;  // the latest walk's number: an earlier walk's reading is dropped
  bool running_ = false;
  // Last: stopped and joined before the members they use go.
  std::vector<std::jthread> retired_;  // stopped walks, perhaps still ending
  std::jthread thread_;
};

}  // namespace quillary::qt
