#pragma once
// Where the card memory and the trump-drawing flag are written through, so a resumed hand sees
// them as they were. Void flags are keyed by suit first and seat second in every call.

namespace hokm {

class CardMemoryStore {
 public:
  virtual ~CardMemoryStore() = default;
  virtual void SetMaxOfCards(int index, int num) = 0;
  virtual int GetMaxOfCards(int index) = 0;
  virtual void SetTypesGone(int index, int num) = 0;
  virtual int GetTypesGone(int index) = 0;
  virtual void SetNadare(int index, int pid, bool nad) = 0;
  virtual int GetNadare(int index, int pid) = 0;
  virtual void SetAIHokmLazem(bool hl) = 0;
  virtual int GetAIHokmLazem() = 0;
};

}  // namespace hokm
