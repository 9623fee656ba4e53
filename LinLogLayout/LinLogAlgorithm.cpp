#include "LinLogAlgorithm.h"
