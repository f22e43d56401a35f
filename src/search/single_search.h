#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace ravelo {

// Finds searchText line by line after bottomLine, wrapping once to record 1. continueSearch 0
// asks for a new text, 1 continues with searchText.
void SingleSearch(Console& con, int fileNumber, std::string& searchText, int32_t& bottomLine,
                  int continueSearch, int& foundAt, float delayFactor);

}  // namespace ravelo
