// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "../platform.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <emscripten.h>
#include <utility>
#include <vector>
#include <windows/look.h>
#include <windows/texts.h>

// The page's script (express-page.js) shows the end of the test and keeps the status for whoever
// asks; a page has no process whose exit status anyone could read.
EM_JS(void, express_ended, (int status), { globalThis.expressTest.ended(status); });
// The program's first window is on screen: the page's first screen gives it its place.
EM_JS(void, express_shown, (), { globalThis.expressTest.shown(); });

namespace platform {
namespace {

// The windows on the page, the latest presented last. A browser page has no window manager:
// when a window goes, nothing else would give the keys back to the one below it.
class Stack : public QObject
{
public:
    using QObject::QObject;

    // True the first time the window comes.
    bool add(QWidget* window)
    {
        std::erase(windows_, window);
        windows_.emplace_back(window);
        if (window->property(kWatched).toBool())
            return false;
        window->setProperty(kWatched, true);
        window->installEventFilter(this);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            std::erase(windows_, static_cast<QWidget*>(watched));
            std::erase(windows_, nullptr);
            if (!windows_.empty() && windows_.back()->isVisible())
                windows_.back()->activateWindow();
        }
        return false;
    }

private:
    static constexpr char kWatched[] = "expressStacked";
    std::vector<QPointer<QWidget>> windows_;
};

Stack& stack()
{
    static Stack* const instance = new Stack(qApp);
    return *instance;
}

// In the middle of the page, the caption never above its top edge; its size stays the design's.
// The page's first window learns the size of its frame only as it is first placed, by its
// client area alone: it is placed again by the frame then.
void centre(QWidget* window)
{
    const QRect page = window->screen()->availableGeometry();
    QSize placedBy;
    for (int tries = 0; tries < 2 && placedBy != window->frameGeometry().size(); ++tries) {
        placedBy = window->frameGeometry().size();
        // A window's position is its frame's.
        window->move(std::max(page.left(), page.center().x() - placedBy.width() / 2),
                     std::max(page.top(), page.center().y() - placedBy.height() / 2));
    }
}

} // namespace

void prepare()
{
    // A page gives the program no system font: Qt's own face for the browser is DejaVu Sans, as
    // a Linux desktop's, but at 12 points. At the desktop's 9 the buttons and the question box
    // hold their texts as they do there.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

void present(QWidget* window)
{
    const bool first = stack().add(window);
    // The windows keep the size they are designed in: nothing to maximise. New flags make the
    // window anew, which forgets where its focus was to start.
    QWidget* const focus = window->focusWidget();
    if (first)
        window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Qt spreads a browser's windows over the whole page unless they are shown as they are.
    window->showNormal();
    if (first) {
        centre(window);
        if (focus)
            focus->setFocus();
    }
    window->raise();
    window->activateWindow();
    static bool shown = false;
    if (!std::exchange(shown, true))
        express_shown();
}

void end(int status)
{
    express_ended(status);
}

void report(const QString& text, std::function<void()> then)
{
    // A box that waited here would hold the page's one thread, and the box itself with it;
    // left open, it says when it has been seen. It stays in front of the windows all the same.
    auto* box =
        new QMessageBox(QMessageBox::Critical, QString::fromUtf8(texts::kErrorCaption), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [then = std::move(then)] { then(); });
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowIcon(look::windowIcon());
    present(box);
}

} // namespace platform
