// The index made again beside a record file whose search keys are whole: for a folder made before
// there was an index, or whose index is damaged or another record file's.
#pragma once

namespace ravelo {

class Console;
class SearchKeys;

// With file 1 open on a record file whose search keys are usable: builds the index from the keys
// alone (no text, no romanization) when there is none of this record file or it is damaged.
// Where it could not take its name (a folder that cannot be written, a name another user holds
// in a shared folder), nothing is built and the searches read every record.
void RenewSearchIndex(Console& con);
// The same with keys already open and usable.
void RenewSearchIndex(Console& con, SearchKeys& keys);

}  // namespace ravelo
