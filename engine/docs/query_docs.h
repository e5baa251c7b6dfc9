#pragma once

#include <memory>

#include "core/status.h"
#include "core/text.h"

namespace velmo {

class TQueryDocument;
class TQueryServer;
class TRequestContext;

// The HTML description of a whole application file that <@DOCS> gives: a header with the file's
// properties, an index with a link per action, and a section per action with its settings, its
// HTML texts, its data source (never a password) and its comment. Every text of the file is shown
// as text: escaped, and with its meta tags written so that they are not evaluated again.
class TQueryDocs {
 public:
  TQueryDocs() = default;
  virtual ~TQueryDocs();
  TQueryDocs(const TQueryDocs&) = delete;
  TQueryDocs& operator=(const TQueryDocs&) = delete;

  // The request's current document for an empty name, else the named file through the server's
  // document cache. DataSourceError when there is no such document or it is run-only.
  Status Load(const CText& fileName, TRequestContext* ctx);
  // Appends the documentation to out; only after a successful Load.
  void Generate(CText& out) const;

 private:
  TQueryDocument* document_ = nullptr;
  // Held while the generator lives when the document came from the server's cache.
  std::shared_ptr<TQueryDocument> cached_;
  TQueryServer* server_ = nullptr;
  CText fileName_;
};

}  // namespace velmo
