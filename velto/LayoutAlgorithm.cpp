/*
 * Base answers for algorithms that name no cause and print nothing.
 */
#include <velto/LayoutAlgorithm.h>

namespace vlt {

std::string LayoutAlgorithm::coincidenceCause(const DataSet &) const { return ""; }
std::string LayoutAlgorithm::unboundedEnergyOutput(const DataSet &) const { return ""; }

} // namespace vlt
