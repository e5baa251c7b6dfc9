#include "data/variables/variable_store.h"

#include "core/clock.h"

namespace velmo {

VariableStore::VariableStore(int32_t defaultTimeout) : defaultTimeout_(defaultTimeout) {}

VariableStore::~VariableStore() = default;

uint32_t StoreTimeNow() {
  // From the uptime itself rather than a 32-bit millisecond count, so that store time does not
  // wrap after 49.7 days and make every scope look idle for ages.
  auto ticks = static_cast<uint64_t>(UptimeNow().count()) >> 4;
  return static_cast<uint32_t>(ticks / 60);
}

}  // namespace velmo
