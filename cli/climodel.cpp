/*
 * Picks the receiver model a command works for: a given model wins with no message; otherwise the
 * model decoded from the stored per-user flags is used and named on standard error.
 */
#include "climodel.h"

#include <cstdio>

#include "app/userprefs.h"
#include "platform/qt/qtusersettings.h"

namespace zyr::cli {

ReceiverModel commandModel(const std::optional<ReceiverModel>& given) {
    if (given) return *given;
    QtUserSettings settings;
    const bool stored = modelFlagsStored(settings);
    const ReceiverModel m = modelFromFlags(loadModelFlags(settings));
    // Both branches use the same loaded flags; only the wording says whether any were stored.
    if (stored)
        std::fprintf(stderr, "Model: %s (stored by the program; --model chooses another)\n",
                     modelName(m).c_str());
    else
        std::fprintf(stderr, "Model: %s (none stored and no --model given: the default)\n",
                     modelName(m).c_str());
    return m;
}

} // namespace zyr::cli
