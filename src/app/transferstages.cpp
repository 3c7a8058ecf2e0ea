/*
 * Hands the trunk id, trunk bank and search stages to the shared transferStages() registry, in
 * that order.
 */
#include "app/transferstages.h"

#include "link/transfer.h"
#include "search/searchstages.h"
#include "trunk/trunkbankstage.h"
#include "trunk/trunkidstage.h"

namespace zyr {

void registerTransferStages() {
    TransferStages& stages = transferStages();
    registerTrunkIdStages(stages);
    registerTrunkBankStages(stages);
    registerSearchStages(stages);
}

} // namespace zyr
