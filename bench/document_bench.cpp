// Loading, validating and saving an application file of n actions: the time should grow with n.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

// A root with groups of ten actions each, every action with its HTML and a comment.
std::vector<uint8_t> MakeFile(int64_t actions) {
  TQuerySpecificationServer factory;
  std::vector<TQuerySpecification*> list;
  auto add = [&](FourCC type, const std::string& name, const std::string& parent) {
    TQuerySpecification* action = factory.CreateSpecification(type).release();
    action->SetName(name.c_str());
    action->SetParentName(parent.c_str());
    CText html("<p><@COLUMN name></p>\r");
    action->SetResultsHTML(&html);
    action->SetComment("a comment");
    list.push_back(action);
  };
  add("cntr"_cc, "_top", "_top");
  // The root is one of the n actions, so the loop adds n - 1. They go in runs of twelve: i = 1
  // makes group G0 under _top, i = 2 its container G0b, i = 3 to 12 the actions A3 to A12 in G0b,
  // and i = 13 starts G1. A parent is always added before the actions that name it.
  for (int64_t i = 1; i < actions; ++i) {
    std::string group = "G" + std::to_string((i - 1) / 12);
    if ((i - 1) % 12 == 0) {
      add("grop"_cc, group, "_top");
    } else if ((i - 1) % 12 == 1) {
      add("cntr"_cc, group + "b", group);
    } else {
      add("null"_cc, "A" + std::to_string(i), group + "b");
    }
  }
  TQueryDocument document;
  document.SetRootNode(BuildActionTree(list));
  TDataFile file;
  file.OpenImage();
  // A failed save gives an empty image.
  if (document.Save(&file, false) != Status::Ok) return {};
  return {file.Bytes().begin(), file.Bytes().end()};
}

void BM_LoadValidateSave(benchmark::State& state) {
  const std::vector<uint8_t> image = MakeFile(state.range(0));
  TQuerySpecificationServer factory;
  for (auto _ : state) {
    // The document and both files are made anew in each pass, so the time includes building and
    // freeing them.
    TQueryDocument document;
    TDataFile in(image);
    Status loaded = document.Load(&in, &factory, nullptr, false);
    (void)in.Close();
    TDataFile out;
    out.OpenImage();
    Status saved = document.Save(&out, false);
    // Only the sizes are compared, which costs no pass over the bytes. SkipWithError does not
    // leave the loop by itself, hence the break.
    if (loaded != Status::Ok || saved != Status::Ok || out.Bytes().size() != image.size()) {
      state.SkipWithError("the file did not load and save back");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadValidateSave)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo
