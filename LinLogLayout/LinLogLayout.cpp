#include "LinLogLayout.h"
