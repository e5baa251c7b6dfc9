/*
 * Expands a counting loop by preparing the body once and letting WalkLoop call back for each
 * counter, each pass appending its substituted copy to out. A loop frame is pushed and popped
 * around the walk and holds the current counter.
 */
#include "engine/tags/loop_tags.h"

#include "engine/request/request_context.h"
#include "engine/tags/loop_walk.h"
#include "engine/tags/tag_support.h"

namespace velmo {
namespace {

// An attribute read and substituted, without a further unquote, or fallback when absent.
CText Prepared(TRequestContext* ctx, const CTagIterator& tag, AttributeId name,
               const char* fallback) {
  CText value;
  if (!ReadTagAttribute(ctx, tag, name, 0, value, false)) value = fallback;
  return value;
}

}  // namespace

bool HandleFor(bool prePass, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
               bool*, TRequestContext* ctx) {
  if (prePass) return false;
  CText body;
  if (!tag.GetTagBody(body)) return false;
  // The limits are read before the frame is pushed, so tags in them see the enclosing loop. With
  // all defaults, 1 to 0 by 1, there is no pass.
  const int32_t start = ReadLeadingInt32(TextView(Prepared(ctx, tag, AttributeId::Start, "1")));
  const int32_t stop = ReadLeadingInt32(TextView(Prepared(ctx, tag, AttributeId::Stop, "0")));
  const int32_t step = ReadLeadingInt32(TextView(Prepared(ctx, tag, AttributeId::Step, "1")));
  const uint32_t push = ReadUnsignedCount(Prepared(ctx, tag, AttributeId::Push, "0"));

  LoopFrame& frame = ctx->PushLoopFrame(nullptr);
  // The pre-pass runs once; tags that decline it stay in body for each pass to expand.
  ctx->SubstituteMetaTags(body, -1, true, false, *arrayAsText, false);
  CText pass;
  CTagScanMemo scans;
  WalkLoop(ctx, tag, out, start, stop, step, push, [&](int32_t counter) {
    frame.row = counter;
    StartPass(pass, body);
    ctx->AppendSubstituted(pass, out, false, false, *arrayAsText, false, &scans);
    return true;
  });
  ctx->PopLoopFrame();
  *htmlEncode = false;
  return true;
}

}  // namespace velmo
