// PLACEHOLDER: replaced by the append.
#include "output/append_block.h"
namespace ravelo {
void AppendBlock(Console&, int32_t, float) {}
}  // namespace ravelo
