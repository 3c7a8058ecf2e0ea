#pragma once
// The search range extender (form `sextend`, caption "Search Range Extender"): the preset
// ranges of SEARCH.TXT in a grid; a double click programs the row into search bank 10 and
// starts the receiver searching it. A few scanner keys beside it. Its port and clock come
// from the link session.

#include <QDialog>
#include <memory>
#include <vector>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/transport.h"
#include "search/searchpresets.h"

class QTableWidget;

namespace zyr {

class LinkSession;
class SerialPort;

class SExtend : public QDialog {
    Q_OBJECT
public:
    SExtend(LinkSession& link, const Setup& setup, const ComSettings& com,
            QWidget* parent = nullptr);
    ~SExtend() override;

    const std::vector<SearchPreset>& presets() const { return m_presets; }
    Transport& transport() { return *m_link; }
    /// True while the opening sequence or a programming runs.
    bool running() const { return m_running; }
    /// Programs preset row `row` (0-based) as a double click does; false when the row holds
    /// no preset or a sequence runs.
    bool programRow(int row);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildUi();
    void fillGrid();
    void run(Task<void> task);
    void key(const char* command);
    void showLinkMessage(const LinkMessage& m);

    std::vector<SearchPreset> m_presets;
    bool m_activated = false;
    bool m_running = false;
    std::shared_ptr<bool> m_alive;

    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<Transport> m_link;

    QTableWidget* m_grid = nullptr;
};

/// Opens the search range extender modally (centred) and returns when it has closed.
void openSearchExtender(QWidget* parent, LinkSession& link, const Setup& setup,
                        const ComSettings& com);

} // namespace zyr
