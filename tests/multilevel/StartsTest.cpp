// The seeded starts of the coarsest level and the carried candidates run on
// several threads at once: the host still hears from the calling thread
// alone, in order, and a stop or a cancel among the starts ends the run as
// it does anywhere else.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include <LinLogMultilevel/MultilevelLayout.h>

namespace {

// Answers as SimplePluginProgress does, notes any report from a thread
// other than the one that made it (a front end checks for an interrupt on
// its own thread only) and when each report came.
class CallerOnlyProgress : public vlt::SimplePluginProgress {
public:
  vlt::ProgressState reportProgress(int step, int maxStep) override {
    if (std::this_thread::get_id() != caller_) {
      fromOtherThreads_ = true;
      return vlt::VLT_CONTINUE;
    }
    seconds_.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - created_).count());
    if (answerFrom_ > 0 && step >= answerFrom_) request(answer_);
    return SimplePluginProgress::reportProgress(step, maxStep);
  }
  bool onlyFromCaller() const { return !fromOtherThreads_; }
  /// Answers `answer` from the first report of at least `step` on.
  void answerFromStep(int step, vlt::ProgressState answer) {
    answerFrom_ = step;
    answer_ = answer;
  }
  /// When each report came, in seconds since this object was made.
  const std::vector<double> &seconds() const { return seconds_; }

private:
  std::thread::id caller_ = std::this_thread::get_id();
  std::atomic<bool> fromOtherThreads_ = false;
  std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
  std::vector<double> seconds_;
  int answerFrom_ = 0;
  vlt::ProgressState answer_ = vlt::VLT_CONTINUE;
};

// A graph of `count` nodes and three random edges a node: up to 32 nodes it
// is its own coarsest level (every report falls in the starts), a few
// hundred nodes carry the candidates down to the finest level.
struct StartsRun {
  vlt::Graph graph;
  vlt::LayoutProperty layout{&graph, "layout"};
  CallerOnlyProgress progress;
  std::vector<std::string> phaseNames;
  std::vector<double> phaseEnds;

  explicit StartsRun(unsigned count) {
    graph.addNodes(count);
    std::mt19937 rng(count);
    std::uniform_int_distribution<unsigned> pick(0, count - 1);
    for (unsigned i = 0; i < 3 * count; ++i)
      graph.addEdge(vlt::node(pick(rng)), vlt::node(pick(rng)));
  }

  bool run(unsigned threads) {
    linlog::MultilevelSettings settings;
    settings.threads = threads;
    linlog::MultilevelLayout multilevel(graph, &progress);
    const bool ran = multilevel.run(layout, nullptr, nullptr, settings);
    double end = 0;
    for (const auto &phase : multilevel.phases()) {
      phaseNames.push_back(phase.name);
      end += phase.seconds;
      phaseEnds.push_back(end);
    }
    return ran;
  }

  /// The steps the calling thread reported while the phase `name` ran (the
  /// phases' times add up from the run's start, a moment after this
  /// object's progress was made).
  std::vector<int> stepsIn(const std::string &name) const {
    std::vector<int> steps;
    for (std::size_t p = 0; p < phaseNames.size(); ++p) {
      if (phaseNames[p] != name) continue;
      const double begin = p > 0 ? phaseEnds[p - 1] : 0;
      for (std::size_t r = 0; r < progress.seconds().size(); ++r)
        if (progress.seconds()[r] > begin && progress.seconds()[r] < phaseEnds[p])
          steps.push_back(progress.reports()[r].first);
    }
    return steps;
  }

  std::vector<vlt::Coord> positions() const {
    return {layout.nodeValues().begin(), layout.nodeValues().end()};
  }
  bool finite() const {
    for (const vlt::Coord &p : positions())
      for (unsigned k = 0; k < 3; ++k)
        if (!std::isfinite(p[k])) return false;
    return true;
  }
};

} // namespace

TEST(MultilevelStarts, OneLayoutAndReportsFromTheCallingThreadOnly) {
  for (unsigned nodes : {30u, 300u}) {
    std::vector<std::vector<vlt::Coord>> layouts;
    for (unsigned threads : {1u, 8u}) {
      StartsRun s(nodes);
      ASSERT_TRUE(s.run(threads));
      EXPECT_TRUE(s.progress.onlyFromCaller()) << nodes << " nodes, " << threads << " threads";
      ASSERT_FALSE(s.progress.reports().empty());
      EXPECT_EQ(s.progress.reports().back(), std::make_pair(1000, 1000));
      layouts.push_back(s.positions());
    }
    EXPECT_EQ(layouts[0], layouts[1]) << nodes << " nodes";
  }
}

// Stops and cancels at reports 1, 2, 4, 7, 11, ... of a full run: the 30 nodes
// are their own coarsest level, so all of them fall among its starts. Nothing
// is refined after a stop.
TEST(MultilevelStarts, StopOrCancelAmongTheStartsEndsTheRun) {
  for (unsigned nodes : {30u, 300u}) {
    StartsRun full(nodes);
    ASSERT_TRUE(full.run(8));
    std::set<std::vector<std::string>> endings;
    for (std::size_t at = 1; at < full.progress.reports().size(); at += at / 2 + 1)
      for (vlt::ProgressState answer : {vlt::VLT_STOP, vlt::VLT_CANCEL}) {
        const std::string name = std::to_string(nodes) + " nodes, " +
                                 (answer == vlt::VLT_STOP ? "stop" : "cancel") + " at report " +
                                 std::to_string(at);
        StartsRun s(nodes);
        s.progress.answerAt(static_cast<unsigned>(at), answer);
        const bool ran = s.run(8);
        // The number of reports among the starts varies with the threads'
        // timing: a run may end before the answer comes.
        const bool answered = s.progress.reports().size() >= at;
        EXPECT_EQ(ran, !answered || answer == vlt::VLT_STOP) << name;
        EXPECT_TRUE(s.progress.onlyFromCaller()) << name;
        EXPECT_LE(s.progress.reports().size(), at) << name << ": no report after the answer";
        EXPECT_TRUE(s.finite()) << name;
        if (answered && answer == vlt::VLT_STOP) endings.insert(s.phaseNames);
      }
    if (nodes <= 32) {
      EXPECT_EQ(endings, (std::set<std::vector<std::string>>{
                             {"coarsening", "coarsest layout", "writing positions"}}))
          << nodes << " nodes: every stop falls among the starts";
    }
  }
}

// The 300 nodes carry their candidates down to the finest level: a stop
// while they run (at a step the full run reported among them: the work done
// by then is the same on every run, whatever the threads' timing) ends the
// run after them; a cancel there fails it.
TEST(MultilevelStarts, StopOrCancelAmongTheCarriedCandidatesEndsTheRun) {
  StartsRun full(300);
  ASSERT_TRUE(full.run(8));
  const std::vector<int> carried = full.stepsIn("carried starts");
  ASSERT_FALSE(carried.empty()) << "the calling thread reported while the candidates ran";
  const int step = carried[carried.size() / 2];
  for (vlt::ProgressState answer : {vlt::VLT_STOP, vlt::VLT_CANCEL}) {
    StartsRun s(300);
    s.progress.answerFromStep(step, answer);
    EXPECT_EQ(s.run(8), answer == vlt::VLT_STOP);
    EXPECT_TRUE(s.progress.onlyFromCaller());
    EXPECT_TRUE(s.finite());
    if (answer == vlt::VLT_STOP) {
      EXPECT_EQ(s.phaseNames, (std::vector<std::string>{"coarsening", "coarsest layout",
                                                        "carried starts", "writing positions"}));
    }
  }
}
