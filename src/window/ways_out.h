// SPDX-License-Identifier: MIT

#pragma once

namespace quillmere {

class Quillmere;

// Leads the ways the program is ended from outside to the window's rule for a
// closed game the log has not taken, as Exit does: a desktop session that logs
// out or shuts down (the operator is asked where the session allows it), the
// signals that ask a process to end, and the window destroyed by another
// program. A game whose line is in no file at an end no one can be asked about
// goes to standard error, and the program ends with status 1.
void leadWaysOutToTheWindow(Quillmere &window);

} // namespace quillmere
