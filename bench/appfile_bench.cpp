#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/appfile/action_tree_model.h"
#include "model/query_document.h"

namespace velmo {
namespace {

// A file of n actions: groups of ten, each holding an If with an Assign and an Else.
std::unique_ptr<TQueryDocument> MakeFile(int n) {
  auto document = std::make_unique<TQueryDocument>();
  CActionTreeModel tree;
  tree.SetDocument(document.get());
  tree.AddContainers(*tree.Root());
  CActionItem* group = nullptr;
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 0) {
      group = tree.InsertNew(kActionGroup, "Group" + std::to_string(i), tree.Root(),
                             tree.Root()->Children().size());
      continue;
    }
    int kind = i % 10 == 1 ? kActionIf : i % 10 == 5 ? kActionElse : kActionSearch;
    tree.InsertNew(kind, "Action" + std::to_string(i), group, group->Children().size());
  }
  document->SetRootNode(tree.BuildModelTree());
  return document;
}

void BM_LoadTreeFromModel(benchmark::State& state) {
  auto document = MakeFile(static_cast<int>(state.range(0)));
  CActionTreeModel tree;
  for (auto _ : state) {
    tree.LoadFromModel(*document, "bench");
    benchmark::DoNotOptimize(tree.ItemCount());
  }
}
BENCHMARK(BM_LoadTreeFromModel)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SaveTreeToModel(benchmark::State& state) {
  auto document = MakeFile(static_cast<int>(state.range(0)));
  CActionTreeModel tree;
  tree.LoadFromModel(*document, "bench");
  for (auto _ : state) {
    TQueryNode* root = tree.BuildModelTree();
    DeleteTree(root);
  }
}
BENCHMARK(BM_SaveTreeToModel)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo
