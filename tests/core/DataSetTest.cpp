// Parameter sets, iterator ownership and the scripted progress object.
#include <gtest/gtest.h>
#include <velto/DataSet.h>
#include <velto/ForEach.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

namespace {

// Checks three host helpers that share no state: a keyed set of typed values, a range wrapper that
// takes over a heap-allocated iterator, and a progress object whose answers are fixed in advance.
// Reads from the set go into variables with known starting values, so a refused read shows as an
// unchanged variable. The iterator reports its own destruction through a counter that outlives it.
TEST(DataSet, GetCopiesAnEntryOfTheExactTypeAndOtherwiseLeavesTheValue) {
  vlt::DataSet set;
  set.set("factor", 0.05f);
  set.set("count", 7u);
  set.set("count", 9u);
  // The cast gives the entry the type LayoutProperty *, which the typed read further down has to
  // match.
  set.set("layout", static_cast<vlt::LayoutProperty *>(nullptr));
  EXPECT_EQ(set.size(), 3u);
  // Setting "count" twice replaces its value and keeps its place, so four calls leave three keys.
  EXPECT_EQ(set.keys(), (std::vector<std::string>{"factor", "count", "layout"}));

  float f = 1.0f;
  EXPECT_TRUE(set.get("factor", f));
  EXPECT_EQ(f, 0.05f);
  unsigned u = 0;
  EXPECT_TRUE(set.get("count", u));
  EXPECT_EQ(u, 9u);

  double d = 0.9;
  EXPECT_FALSE(set.get("factor", d)) << "a float entry is not a double";
  EXPECT_EQ(d, 0.9);
  int i = -4;
  EXPECT_FALSE(set.get("count", i));
  EXPECT_EQ(i, -4);
  EXPECT_FALSE(set.get("absent", f));
  EXPECT_EQ(f, 0.05f);

  // Starting from a non-null pointer proves that get wrote the null rather than left the variable
  // alone.
  vlt::LayoutProperty dummy(nullptr);
  vlt::LayoutProperty *layout = &dummy;
  EXPECT_TRUE(set.get("layout", layout));
  EXPECT_EQ(layout, nullptr) << "a stored empty reference reads as none";

  set.remove("count");
  EXPECT_FALSE(set.exists("count"));
  EXPECT_TRUE(set.exists("factor"));
}

struct CountingIterator : vlt::Iterator<int> {
  CountingIterator(int count, int &deleted) : left(count), deleted(deleted) {}
  ~CountingIterator() override { ++deleted; }
  bool hasNext() override { return left > 0; }
  // A count of 4 yields 4, 3, 2, 1, hence the sum of 10.
  int next() override { return left--; }
  int left;
  int &deleted;
};

TEST(ForEach, DeletesTheIteratorAfterAFullLoopAndAfterABreak) {
  int deleted = 0;
  int sum = 0;
  for (int x : vlt::iterate<int>(new CountingIterator(4, deleted))) sum += x;
  EXPECT_EQ(sum, 10);
  EXPECT_EQ(deleted, 1);
  // The break comes at the second value, with two still to go, so deletion cannot depend on
  // hasNext() turning false.
  for (int x : vlt::iterate<int>(new CountingIterator(4, deleted)))
    if (x == 3) break;
  EXPECT_EQ(deleted, 2);
  for (int x : vlt::iterate<int>(new CountingIterator(0, deleted))) sum += x;
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(sum, 10);
}

TEST(SimplePluginProgress, AnswersAsScriptedAndRecordsEveryReport) {
  vlt::SimplePluginProgress progress;
  EXPECT_EQ(progress.currentState(), vlt::VLT_CONTINUE);
  // Reports count from one, and the answer stays: the fourth report gets VLT_STOP too.
  progress.answerAt(3, vlt::VLT_STOP);
  EXPECT_EQ(progress.reportProgress(10, 100), vlt::VLT_CONTINUE);
  EXPECT_EQ(progress.reportProgress(20, 100), vlt::VLT_CONTINUE);
  EXPECT_EQ(progress.reportProgress(30, 100), vlt::VLT_STOP);
  EXPECT_EQ(progress.currentState(), vlt::VLT_STOP);
  EXPECT_EQ(progress.reportProgress(40, 100), vlt::VLT_STOP);
  EXPECT_EQ(progress.reports().size(), 4u);
  EXPECT_EQ(progress.reports()[2], std::make_pair(30, 100));

  vlt::SimplePluginProgress cancelled;
  cancelled.request(vlt::VLT_CANCEL);
  EXPECT_EQ(cancelled.reportProgress(1, 2), vlt::VLT_CANCEL);
  EXPECT_EQ(cancelled.currentState(), vlt::VLT_CANCEL);
  cancelled.setErrorMessage("why");
  EXPECT_EQ(cancelled.getErrorMessage(), "why");
}

} // namespace
