#pragma once
// Default data dialog (form `defdata`, "Default data per channel:"): the values the grid
// fills into a row after every accepted frequency.

#include <QDialog>
#include <array>

#include "store/defaultdata.h"
#include "store/receivermodel.h"

class QCheckBox;
class QComboBox;

namespace zyr {

class DefData : public QDialog {
    Q_OBJECT
public:
    /// The model decides the delay list and whether the "Record Out:" row is shown.
    DefData(DefaultChannelData& defaults, ReceiverModel model, QWidget* parent = nullptr);

private:
    void accept() override;

    DefaultChannelData& m_data;
    std::array<QCheckBox*, 7> m_checks{};
    std::array<QComboBox*, 7> m_lists{};
};

} // namespace zyr
