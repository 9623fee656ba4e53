#pragma once
// A layout algorithm found in the host registry by name and run once: the
// part of velto-layout that every front end (the tool, the Python module)
// shares, so that the same graph, parameters and seed give the same positions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <velto/DataSet.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/ParameterValue.h>
#include <velto/Plugin.h>
#include <velto/PluginProgress.h>

/// The registered layout algorithm `name`, or the only one whose name differs
/// from it in case alone; null with a one-line `error` that suggests the
/// nearest name and lists the layout algorithms there are.
const vlt::Plugin *findLayoutAlgorithm(const std::string &name, std::string &error);

/// The declared parameter `name` of `algorithm` if it has value kind `kind`.
const vlt::ParameterDescription *declaredParameter(const vlt::Plugin &algorithm,
                                                   std::string_view name, vlt::ParameterKind kind);

/// The parameter set of a run: the declared defaults of `algorithm`, then
/// each "NAME=VALUE" of `assignments` in order (a later one of the same name
/// wins). False with a one-line `error` at the first name that is not
/// declared or value that does not fit its type.
bool buildParameterSet(const vlt::Plugin &algorithm, const std::vector<std::string> &assignments,
                       vlt::DataSet &parameters, std::string &error);

/// How a run ended: done (also after a stop, keeping the positions
/// reached), refused by the algorithm's check of its parameters and graph
/// before it began, or failed while it ran.
enum class LayoutOutcome { Done, Refused, Failed };

/// The problem of a run that ran out of memory.
inline constexpr char NOT_ENOUGH_MEMORY[] = "not enough memory";

/// Seeds the host's random sequence with `seed`, makes a new object of
/// `algorithm` through the registry and runs it into `layout`, on no more
/// threads than can start (ThreadAllowance); `problem`
/// says why a run was refused or failed (the algorithm's check, its progress
/// object, or "not enough memory").
LayoutOutcome runLayout(const vlt::Plugin &algorithm, vlt::Graph &graph, vlt::DataSet &parameters,
                        vlt::PluginProgress &progress, vlt::LayoutProperty &layout,
                        std::uint64_t seed, std::string &problem);

/// Seeds the host's random sequence with `seed`, makes a new object of
/// `algorithm` through the registry and runs it into `layout`. True when the
/// run ended well (a stop keeps the positions reached); otherwise `problem`
/// says why, from the algorithm's check or its progress object, or "not
/// enough memory".
bool runLayoutAlgorithm(const vlt::Plugin &algorithm, vlt::Graph &graph, vlt::DataSet &parameters,
                        vlt::PluginProgress &progress, vlt::LayoutProperty &layout,
                        std::uint64_t seed, std::string &problem);
