// PLACEHOLDER: replaced by the import.
#include "records/record_file.h"
namespace ravelo {
ImportResult OpenRecordFileForStart(Console&) { return ImportResult::kReady; }
ImportResult BuildRecordFile(Console&) { return ImportResult::kReady; }
}  // namespace ravelo
