#pragma once
// Helpers shared by the window tests: finding and driving controls as a person would,
// answering message boxes, the simulated receiver's settings, and a message filter for the
// offscreen platform.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include "app/comsettings.h"
#include "app/settings.h"

namespace zyr::uitest {

/// The control named `name` below `w`; the test stops when there is none.
template <typename T> T* get(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("control %s not found", qPrintable(name));
    return c;
}

/// Clicks a button with the mouse. Check boxes and option buttons are clicked on their box,
/// as a person would: a layout may make them wider than their caption, and the blank space
/// beside it does not react.
inline void click(QWidget* w, const QString& name) {
    auto* b = get<QAbstractButton>(w, name);
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

/// Replaces the text of an edit field by typing.
inline void typeInto(QWidget* w, const QString& name, const QString& text) {
    auto* e = get<QLineEdit>(w, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

/// Saves a picture of the window to /tmp/<file>.png when ZYR_GRAB is set.
inline void grab(QWidget* w, const char* file) {
    if (qEnvironmentVariableIsEmpty("ZYR_GRAB")) return;
    w->grab().save(QString("/tmp/%1.png").arg(file));
}

/// Answers the modal message boxes that come up with the given buttons, in order, and keeps
/// their texts.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers)
        : m_answers(std::move(answers)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || m_answers.isEmpty()) return;
            texts << box->text();
            box->button(m_answers.takeFirst())->click();
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};

/// Answers every message box that shows up, modal or not, with Yes (or No when `yes` is
/// false), else Ok, else its first button, and keeps their texts.
class AutoAnswer : public QObject {
public:
    explicit AutoAnswer(bool yes = true) : m_yes(yes) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || m_answered.contains(box)) continue;
                m_answered.insert(box);
                texts << box->text();
                QAbstractButton* b = box->button(m_yes ? QMessageBox::Yes : QMessageBox::No);
                if (!b) b = box->button(QMessageBox::Ok);
                if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
                if (b) b->click();
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    bool m_yes;
    QTimer m_timer;
    QSet<QMessageBox*> m_answered;
};

/// Line settings for the built-in simulated receiver.
inline ComSettings simCom(const char* device = "sim:BC296D") {
    ComSettings c;
    c.device = device;
    c.baud = 19200;
    return c;
}

/// Settings with the shortest step delay, which keeps a bank transfer under a few seconds.
inline Setup fastSetup() {
    Setup s;
    s.delay1 = 25;
    return s;
}

/// The offscreen platform warns on every window that resizes with its layout; that says
/// nothing about the windows under test. Installs a filter that drops those warnings.
inline void dropSizeHintWarnings() {
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
            if (msg.contains("propagateSizeHints")) return;
            if (previous) previous(type, ctx, msg);
        });
}

} // namespace zyr::uitest
