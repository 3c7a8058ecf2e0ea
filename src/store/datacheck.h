#pragma once
// The data check that normalises banks 1..10 and the Dummy bank before every save and
// transfer, and from Options > Check Data In Table.

#include "store/bankstore.h"
#include "store/receivermodel.h"

#include <string>
#include <vector>

namespace zyr {

struct DataCheckOptions {
    ReceiverModel model = ReceiverModel::UBC3300;
    int bandplan = 1;      // setting "bandplan" (step logic only runs below 5)
    bool option5 = false;  // 1 = no trunk-band checks
    bool option12 = false; // 1 = step logic
};

/// One cell the data check changed.
struct DataCheckChange {
    int bank = 0;  // 0..10
    int row = 0;   // 1..100
    int field = 0; // ChannelField
    std::string before;
    std::string after;
};

/// "Channel 17, Frequency: "1400.0000" became "1300"", for a person to read.
std::string describeChange(const DataCheckChange& c);

/// Normalises rows 1..100 of banks 0..10. With `changes`, every cell it changed is listed
/// there in bank and row order.
void dataCheck(BankStore& store, const DataCheckOptions& opt,
               std::vector<DataCheckChange>* changes = nullptr);

} // namespace zyr
