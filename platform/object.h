#pragma once
// Base of everything that can be destroyed while others still refer to it: listeners and
// routines hold a weak view of the object's life and check it before acting.
#include <memory>

namespace hokm {

class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  Object(const Object&) : life_(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  std::weak_ptr<void> Life() const { return life_; }

 private:
  std::shared_ptr<void> life_;
};

}  // namespace hokm
