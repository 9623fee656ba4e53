#include "OctTree.h"
