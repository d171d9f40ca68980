/*
 * Nodes of the doubly linked list come in from a unique_ptr, live on as raw pointers, and are
 * deleted one by one in FreeCatalogue.
 */
#include "catalogue/CreatureRecord.h"

#include <new>

namespace quillary {

void PushFront(CreatureRecord*& head, std::unique_ptr<CreatureRecord> record) {
  CreatureRecord* added = record.release();
  added->pNext = head;
  added->pPrev = nullptr;
  if (head) head->pPrev = added;
  head = added;
}

void AppendGrendelRecord(CreatureRecord* head) {
  if (!head) return;
  std::unique_ptr<CreatureRecord> grendel;
  try {
    grendel = std::make_unique<CreatureRecord>();
    grendel->pszName = kGrendelName;
    grendel->pszGenomeId = grendel->pszMotherId = grendel->pszFatherId = kGrendelGenomeId;
  } catch (const std::bad_alloc&) {
    return;  // the load goes on without it
  }
  // Walked only once the record is complete, so running out of memory leaves the list untouched.
  CreatureRecord* tail = head;
  while (tail->pNext) tail = tail->pNext;
  grendel->pPrev = tail;
  tail->pNext = grendel.release();
}

void FreeCatalogue(CreatureRecord*& head) {
  while (head) {
    std::unique_ptr<CreatureRecord> released(head);
    // The link is read before `released` deletes its record at the end of this pass.
    head = released->pNext;
  }
}

}  // namespace quillary
