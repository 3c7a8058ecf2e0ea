/*
 * Maps each HttpError to the short text used in messages.
 */
#include "platform/http.h"

namespace zyr {

std::string httpErrorName(HttpError e) {
    switch (e) {
    case HttpError::None:
        return "no error";
    case HttpError::Timeout:
        return "time-out";
    case HttpError::Cancelled:
        return "cancelled";
    case HttpError::Tls:
        return "TLS error";
    case HttpError::Connect:
        return "connection error";
    case HttpError::TooLarge:
        return "answer too large";
    // Other leaves the switch and shares the fallback text with any value outside the enum.
    case HttpError::Other:
        break;
    }
    return "network error";
}

} // namespace zyr
