/*
 * Drives loops over an inclusive range of counters, with helpers that reset the text of a pass and
 * read an unsigned count.
 */
#include "engine/tags/loop_walk.h"

#include <cstdlib>
#include <limits>

#include "engine/request/request_context.h"

namespace velmo {

void WalkLoop(TRequestContext* ctx, CTagIterator& tag, CText& out, int32_t start, int32_t stop,
              int32_t step, uint32_t push, const std::function<bool(int32_t counter)>& pass) {
  // From 1 to 10 by 4 the counters are 1, 5 and 9. When start equals stop the step is ignored,
  // even 0, and the increment of 1 ends the walk after one pass.
  int64_t increment = 0;
  if (start < stop && step > 0) {
    increment = step;
  } else if (start > stop && step < 0) {
    increment = step;
  } else if (start == stop) {
    increment = 1;
  } else {
    return;
  }
  const bool ascending = increment > 0;
  uint32_t countdown = push;
  // A 64-bit counter can step past a stop at the 32-bit limit without wrapping round.
  for (int64_t counter = start; ascending ? counter <= stop : counter >= stop;
       counter += increment) {
    if (counter < std::numeric_limits<int32_t>::min() ||
        counter > std::numeric_limits<int32_t>::max() || ctx->HasTimedOut()) {
      break;
    }
    if (!pass(static_cast<int32_t>(counter))) break;
    // A push of 3 streams after passes 3, 6 and so on.
    if (countdown != 0 && --countdown == 0) {
      (void)ctx->StreamBeforeTag(tag, out);
      countdown = push;
    }
    ctx->Yield(0);
  }
}

void StartPass(CText& pass, const CText& body) {
  if (!pass.EqualsBytesEx(body.GetString(), body.GetCharCount(), true)) pass = body;
}

uint32_t ReadUnsignedCount(const CText& text) {
  const char* s = text.GetString();
  char* end = nullptr;
  // 12abc gives 12, and -1 ends up as 4294967295.
  const unsigned long long value = std::strtoull(s, &end, 10);
  if (end == s) return 0;
  // "%u" keeps the low 32 bits of what it reads, a minus sign included.
  return static_cast<uint32_t>(value);
}

}  // namespace velmo
