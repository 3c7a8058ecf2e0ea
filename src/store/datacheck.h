#pragma once
// The data check that normalises banks 1..10 and the Dummy bank before every save and
// transfer, and from Options > Check Data In Table.

#include "store/bankstore.h"
#include "store/receivermodel.h"

namespace zyr {

struct DataCheckOptions {
    ReceiverModel model = ReceiverModel::UBC3300;
    int bandplan = 1;      // setting "bandplan" (step logic only runs below 5)
    bool option5 = false;  // 1 = no trunk-band checks
    bool option12 = false; // 1 = step logic
};

/// Normalises rows 1..100 of banks 0..10.
void dataCheck(BankStore& store, const DataCheckOptions& opt);

}  // namespace zyr
