#pragma once

namespace quire {

// The old run-time's code (an IoCode) for a failed open, create or delete, from errno. When
// creating, a missing name means a missing directory: kIoPathNotFound.
int IoCodeForOpenError(int error, bool creating = false);

}  // namespace quire
