#include "engine/tags/condition_tags.h"

#include "engine/request/request_context.h"

namespace velmo {

bool HandleIf(bool prePass, CText& out, CTagIterator& tag, bool* htmlEncode, int*, bool* sqlEncode,
              TRequestContext* ctx) {
  if (prePass) return false;
  CText name;
  CText first;
  CText second;
  int32_t length = tag.TagLength();
  if (!ctx->EvaluateIfBlockAt(tag.GetSource(), tag.GetTagOffset(), out, name, first, second, length,
                              false, *htmlEncode, *sqlEncode)) {
    out.Empty();
    return false;
  }
  tag.SetTagLength(length);
  // The branch was substituted with the flags already.
  *htmlEncode = false;
  *sqlEncode = false;
  tag.RemoveLineBreakAfterTag();
  return true;
}

}  // namespace velmo
