/*
 * Names each DownloadStatus for logs and streams, using the enumerator's own spelling.
 */
#include "saving/DownloadStatus.h"

std::string_view toString(DownloadStatus status)
{
    switch (status) {
    case DownloadStatus::permissionError:
        return "permissionError";
    case DownloadStatus::connectionError:
        return "connectionError";
    case DownloadStatus::storageError:
        return "storageError";
    case DownloadStatus::otherError:
        return "otherError";
    case DownloadStatus::success:
        return "success";
    }
    // A value outside the enumerators, such as one cast from an integer, falls back to
    // "otherError".
    return "otherError";
}

std::ostream& operator<<(std::ostream& out, DownloadStatus status) { return out << toString(status); }
