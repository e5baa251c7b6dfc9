#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"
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

// The windows need an application; the benchmarks draw nothing, so none is shown.
void NeedApplication() {
  if (QApplication::instance() != nullptr) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "velmo-bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

// The file of n actions on disk, written once per size.
std::filesystem::path FileOf(int n) {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velmo-bench-" + std::to_string(n) + ".vaf");
  if (!std::filesystem::exists(path)) (void)MakeFile(n)->SaveFile(path, false);
  return path;
}

// What File > Open does up to the first display: the document reads the file into its tree, and
// the tree control makes a row for every action.
void BM_OpenIntoTree(benchmark::State& state) {
  NeedApplication();
  const QString path = QString::fromStdString(FileOf(static_cast<int>(state.range(0))).string());
  for (auto _ : state) {
    CWinQueryDocument document;
    CActionTreeCtrl tree;
    if (!document.OnOpenDocument(path)) {
      state.SkipWithError("the file did not open");
      break;
    }
    tree.SetDocument(&document);
    tree.PopulateTree();
    benchmark::DoNotOptimize(tree.RowsMade());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenIntoTree)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// One action inserted into an open tree of 5,000 and deleted again: the rows follow the model
// without being made again ("rows_made" counts the rows each edit made).
void BM_OneEditOnOpenTree(benchmark::State& state) {
  NeedApplication();
  const QString path = QString::fromStdString(FileOf(static_cast<int>(state.range(0))).string());
  CWinQueryDocument document;
  CActionTreeCtrl tree;
  if (!document.OnOpenDocument(path)) {
    state.SkipWithError("the file did not open");
    return;
  }
  tree.SetDocument(&document);
  tree.PopulateTree();
  CActionTreeModel& model = document.Tree();
  size_t before = tree.RowsMade();
  for (auto _ : state) {
    CActionItem* item = model.InsertNew(kActionAssign, "Edit", model.Root(), 0);
    (void)model.DeleteSelection();
    benchmark::DoNotOptimize(item);
  }
  state.counters["rows_made"] = benchmark::Counter(static_cast<double>(tree.RowsMade() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneEditOnOpenTree)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmo
