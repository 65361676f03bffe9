#pragma once

namespace quire {

// I/O result codes, the numbers the old run-time used, so that tests and messages can name
// them. 0 means "no error".
enum IoCode : int {
    kIoOk = 0,
    kIoFileNotFound = 2,
    kIoPathNotFound = 3,
    kIoAccessDenied = 5,
    kIoDiskRead = 100,
    kIoDiskWrite = 101,
    kIoFileNotAssigned = 102,
    kIoFileNotOpen = 103,
    kIoNotOpenForInput = 104,
    kIoNotOpenForOutput = 105,
    kIoInvalidNumber = 106,
};

// The pending I/O error shared by a group of files (the reader has one per book session).
// A failing operation records its code, replacing any earlier one; TakePending() hands it out
// and clears it, DiscardPending() clears it unread (where the old reader fetched the code only
// to clear it). While a code is pending, text-file reads do nothing (see TextFile); untyped-file
// operations, closing and deleting go ahead regardless.
class FileContext {
public:
    void Record(int code) {
        if (code != kIoOk) pending_ = code;
    }
    // Returns the pending code and clears it.
    int TakePending() {
        int code = pending_;
        pending_ = kIoOk;
        return code;
    }
    void DiscardPending() { pending_ = kIoOk; }
    bool HasPending() const { return pending_ != kIoOk; }
    int Peek() const { return pending_; }

private:
    int pending_ = kIoOk;
};

}  // namespace quire
