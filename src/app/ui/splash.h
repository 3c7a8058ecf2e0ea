#pragma once
// The borderless start-up window. It is shown while the settings are read and closes before
// the main window appears.

#include <QWidget>
#include <functional>

class QProgressBar;

namespace zyr {

class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);

    /// Shows the splash centred, runs `work`, lets the splash grow for a moment and closes
    /// it. `minimumMs` is how long it stays up at least.
    void run(const std::function<void()>& work, int minimumMs = 700);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_grown = 0; // 0..100, drawn as the growing band
};

} // namespace zyr
