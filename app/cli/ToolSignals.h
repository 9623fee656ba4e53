#pragma once
// How velto-layout ends on signals once its layout starts.
#include <csignal>

/// On top of the InterruptCounter's count (whose onPress this gives): while
/// the input is read the first Ctrl-C ends the process at once with status
/// 130 (there is nothing to keep yet), the second one does so while the
/// layout runs or while the outputs are written: an algorithm may report its
/// progress only every minute, and a cancel writes nothing, so nothing needs
/// waiting for. SIGTERM and SIGHUP end it at once too, as their default
/// action would. Either way the temporary files of outputs in flight are
/// removed first; outputs are put in place together at the end, so an end
/// at any of these moments leaves every old output as it was. A signal that
/// comes during those final renames (microseconds) waits for them to end.
/// One at a time: the state is the process's signal state.
class ToolSignals {
public:
  /// `bar`: a progress bar is drawn on standard error, so a message from
  /// the handler starts on a new line.
  ToolSignals(bool quiet, bool bar);
  ToolSignals(const ToolSignals &) = delete;
  ToolSignals &operator=(const ToolSignals &) = delete;
  ~ToolSignals();

  /// For InterruptCounter: what the process does after press `presses`.
  static void onPress(int presses);
  /// Until this object ends a first press cancels: the input is being read.
  void startReading();
  /// From now on a first press finishes the outputs.
  void startWriting();
  /// The outputs are in place: a signal that waited for that ends the process now.
  void outputsInPlace();

private:
  struct sigaction previousTerm_ {};
  struct sigaction previousHup_ {};
};
