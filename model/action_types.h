#pragma once

#include <memory>
#include <span>

#include "core/four_cc.h"

namespace velmo {

class TQuerySpecification;

// One row of the factory's table: a type code and the class that it makes.
struct ActionType {
  FourCC code;
  std::unique_ptr<TQuerySpecification> (*make)();
};

template <class T>
std::unique_ptr<TQuerySpecification> MakeAction() {
  return std::make_unique<T>();
}

// Every action class, by type code (sorted). A code missing here loads as a Results action and is
// saved back with type 'null', so every class must have its row.
std::span<const ActionType> ActionTypes();

}  // namespace velmo
