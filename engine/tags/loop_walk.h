#pragma once

#include <cstdint>
#include <functional>

#include "core/text.h"
#include "metatags/tag_iterator.h"

namespace velmo {

class TRequestContext;

// The walk that ROWS and FOR share. Ascending from start while start < stop and step > 0,
// descending while start > stop and step < 0, one pass when start equals stop, else none. Each
// pass appends the body for its counter to out (pass answers false to end the walk early), then
// the host may yield. Every push passes (0: never) the page so far goes to the client
// (TRequestContext::StreamBeforeTag). The walk ends where the counter would leave the 32-bit range
// and when the request has run out of time.
void WalkLoop(TRequestContext* ctx, CTagIterator& tag, CText& out, int32_t start, int32_t stop,
              int32_t step, uint32_t push, const std::function<bool(int32_t counter)>& pass);

// Makes pass a copy of the loop's body for the next pass. A pass whose tags left its text as it
// was is one already.
void StartPass(CText& pass, const CText& body);

// An attribute read as "%u" reads it: its leading unsigned number, 0 when there is none.
uint32_t ReadUnsignedCount(const CText& text);

}  // namespace velmo
