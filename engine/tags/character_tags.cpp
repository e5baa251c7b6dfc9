#include "engine/tags/character_tags.h"

namespace velmo {

bool HandleSingleQuote(bool prePass, CText& out, CTagIterator&, bool*, int*, bool* sqlEncode,
                       TRequestContext*) {
  if (prePass) return false;
  out = "'";
  *sqlEncode = false;
  return true;
}

bool HandleDoubleQuote(bool prePass, CText& out, CTagIterator&, bool*, int*, bool*,
                       TRequestContext*) {
  if (prePass) return false;
  out = "\"";
  return true;
}

bool HandleBackslash(bool prePass, CText& out, CTagIterator&, bool*, int*, bool*,
                     TRequestContext*) {
  if (prePass) return false;
  out = "\\";
  return true;
}

bool HandleLineBreak(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext*) {
  out = "\n";
  return true;
}

bool HandleReservedName(bool, CText&, CTagIterator&, bool*, int*, bool*, TRequestContext*) {
  return false;
}

}  // namespace velmo
