// Scene trees: filling the document's group nodes after a world with many groups was loaded, with
// the group tree mirroring them, and finding nodes by key. The fill reads the engine's group list once, so its time grows in proportion to
// the number of groups; a look-up by key takes the same time in any tree.
#include "engine/Qor.h"
#include "panels/trwGroupView.h"
#include "scene/Document.h"
#include "scene/SceneTreeNodes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

// The benchmarks work on one world document for the whole run, as a main window would.
const bool kDocumentSet = [] {
    static Document document;
    SetCurrentDocument(&document);
    return true;
}();

// A world of `count` groups below the root: each new group's father is one of the groups made
// before it (or the root), chosen at random with a fixed seed, so the hierarchy is both wide and
// deep; every tenth group is hidden. Saved and loaded again, as the editor's open would.
void LoadWorldOfGroups(int count) {
    QOR_engine_close();
    const int32_t root = QOR_group_create("the_world");
    std::vector<int32_t> groups{root};
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        const int32_t father = groups[std::uniform_int_distribution<size_t>(0, groups.size() - 1)(random)];
        const int32_t g = QOR_group_create(("part" + std::to_string(i)).c_str());
        QOR_group_set_father_group(g, father);
        if (i % 10 == 0)
            QOR_group_disable(g, 1);
        groups.push_back(g);
    }
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("groups.wld")));
    QOR_engine_save(file.constData(), 0, 4611);
    QOR_engine_load_world(file.constData(), "", QFile::encodeName(dir.path()).constData(), 4);
    Doc().RootGroup = QOR_group_get_using_name("the_world");
}

void BM_GroupTreeFillAfterLoad(benchmark::State& state) {
    LoadWorldOfGroups(static_cast<int>(state.range(0)));
    trwGroupView tree;
    for (auto _ : state) {
        Doc().TreeNodes().PopulateGroups();
        benchmark::DoNotOptimize(tree.NodeCount());
    }
    state.counters["nodes"] = tree.NodeCount();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GroupTreeFillAfterLoad)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_GroupNodeByKey(benchmark::State& state) {
    LoadWorldOfGroups(static_cast<int>(state.range(0)));
    trwGroupView tree;
    Doc().TreeNodes().PopulateGroups();
    std::vector<QString> keys;
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
        if (g != Doc().RootGroup)
            keys.push_back(QStringLiteral("Group") + QString::number(g));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.Node(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GroupNodeByKey)->Arg(1000)->Arg(30000);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
