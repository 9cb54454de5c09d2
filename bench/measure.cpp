// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures programs the way a user meets them, in the X server named by DISPLAY (one of the
// bench's own, where nothing else maps windows):
//
//   measure startup RUNS DIR -- COMMAND...  launch to first window mapped, and peak RSS
//   measure idle SECONDS DIR -- COMMAND...  CPU ticks used while the first window waits
//   measure run DIR -- COMMAND...           express-test's Ok to the next question drawn
//   measure pairs MAX DIR -- A... -- B...   start-up of A over that of B, pair by pair
//
// Each prints lines of "name value" for bench/run.sh to put side by side.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kTimeoutMs = 20000;

struct Program
{
    QString dir;
    QString command;
    QStringList args;
};

class Launched
{
public:
    Launched(Display* display, const Program& p) : display_(display)
    {
        drain();
        process_.setWorkingDirectory(p.dir);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        timer_.start();
        process_.start(p.command, p.args);
        process_.waitForStarted();
    }
    ~Launched()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
        drain();
    }

    // The next top-level window mapped, and the milliseconds since launch it took.
    std::optional<Window> nextMapped(double* ms = nullptr)
    {
        while (timer_.elapsed() < kTimeoutMs) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect) {
                    if (ms)
                        *ms = double(timer_.nsecsElapsed()) / 1e6;
                    return event.xmap.window;
                }
            }
            QThread::usleep(100);
        }
        return std::nullopt;
    }

    qint64 pid() const { return process_.processId(); }

    // From /proc: the process's own figures, read the same way for every program.
    long peakRssKib() const
    {
        QFile f(QString("/proc/%1/status").arg(pid()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
        return -1;
    }
    long cpuTicks() const
    {
        QFile f(QString("/proc/%1/stat").arg(pid()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray stat = f.readAll();
        // Fields after the command name, which may itself hold spaces: utime and stime are
        // the 14th and 15th of the whole line.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.value(11).toLong() + fields.value(12).toLong();
    }

private:
    void drain()
    {
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    Display* display_;
    QProcess process_;
    QElapsedTimer timer_;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int startup(Display* display, int runs, const Program& p)
{
    std::vector<double> times;
    std::vector<double> rss;
    for (int i = 0; i < runs; ++i) {
        Launched app(display, p);
        double ms = 0;
        if (!app.nextMapped(&ms)) {
            std::fprintf(stderr, "measure: no window from %s\n", qPrintable(p.command));
            return 1;
        }
        QThread::msleep(700); // its first paint and whatever it does once shown
        times.push_back(ms);
        rss.push_back(double(app.peakRssKib()));
    }
    std::printf("startup_ms_median %.1f\nstartup_ms_min %.1f\nrss_kib_median %.0f\n", median(times),
                *std::min_element(times.begin(), times.end()), median(rss));
    return 0;
}

// The start-up ratio of A to B, the two launched in turn (A then B, then B then A, so that
// neither always goes first), one ratio a pair: what the machine does meanwhile slows both of a
// pair alike. Pairs are added ten at a time until the median has settled (moved by under 0.01
// over the last ten, with a standard error under 0.015), or MAX pairs.
int pairs(Display* display, int most, const Program& a, const Program& b)
{
    std::vector<double> ratios;
    double last = 0;
    auto time = [&](const Program& p, double& ms) {
        Launched app(display, p);
        if (!app.nextMapped(&ms)) {
            std::fprintf(stderr, "measure: no window from %s\n", qPrintable(p.command));
            return false;
        }
        return true;
    };
    double settledAt = 0;
    while (int(ratios.size()) < most) {
        for (int i = 0; i < 10; ++i) {
            double ta = 0;
            double tb = 0;
            const bool aFirst = ratios.size() % 2 == 0;
            if (!(aFirst ? time(a, ta) && time(b, tb) : time(b, tb) && time(a, ta)))
                return 1;
            ratios.push_back(ta / tb);
        }
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        const double q1 = sorted[sorted.size() / 4];
        const double q3 = sorted[sorted.size() * 3 / 4];
        const double now = median(ratios);
        // The median's standard error, from the spread of the middle half.
        const double error = 1.2533 * (q3 - q1) / 1.349 / std::sqrt(double(ratios.size()));
        if (ratios.size() >= 20 && std::abs(now - last) < 0.01 && error < 0.015) {
            settledAt = now;
            break;
        }
        last = now;
    }
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    std::printf("pairs %zu\nratio_median %.3f\nratio_q1 %.3f\nratio_q3 %.3f\nsettled %s\n",
                ratios.size(), median(ratios), sorted[sorted.size() / 4],
                sorted[sorted.size() * 3 / 4], settledAt > 0 ? "yes" : "no");
    return 0;
}

int idle(Display* display, int seconds, const Program& p)
{
    Launched app(display, p);
    if (!app.nextMapped())
        return 1;
    QThread::sleep(1);
    const long before = app.cpuTicks();
    QThread::sleep(seconds);
    std::printf("idle_ticks %ld\n", app.cpuTicks() - before);
    return 0;
}

// Pixels of a rectangle of a window, to see when it was drawn anew.
std::string grab(Display* display, Window w, int x, int y, int width, int height)
{
    XImage* image =
        XGetImage(display, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string pixels(image->data, size_t(image->bytes_per_line) * size_t(height));
    XDestroyImage(image);
    return pixels;
}

void click(Display* display, Window w, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

int scriptedRun(Display* display, const Program& p)
{
    Launched app(display, p);
    const auto frm1 = app.nextMapped();
    if (!frm1)
        return 1;
    QThread::msleep(300);
    XWindowAttributes a{};
    XGetWindowAttributes(display, *frm1, &a);
    click(display, *frm1, 128 + 76, (a.height - 215) + 168 + 16); // "Перейти к тесту"
    const auto frm4 = app.nextMapped();
    if (!frm4)
        return 1;
    QThread::msleep(300);

    std::vector<double> times;
    for (int n = 1; n < 20; ++n) {
        click(display, *frm4, 72 + 10, 80 + 24 * 2 + 8); // an answer
        QThread::msleep(60);
        const std::string before = grab(display, *frm4, 16, 16, 577, 41); // the question box
        QElapsedTimer timer;
        timer.start();
        click(display, *frm4, 488 + 29, 152 + 12); // Ок
        while (grab(display, *frm4, 16, 16, 577, 41) == before) {
            if (timer.elapsed() > kTimeoutMs) {
                std::fprintf(stderr, "measure: question %d was never drawn\n", n + 1);
                return 1;
            }
            QThread::usleep(100);
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("next_question_ms_median %.2f\nnext_question_ms_worst %.2f\n", median(times),
                *std::max_element(times.begin(), times.end()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype dash = args.indexOf("--");
    if (args.size() < 4 || dash < 3 || dash + 1 >= args.size()) {
        std::fprintf(stderr, "usage: measure startup RUNS DIR -- COMMAND...\n"
                             "       measure idle SECONDS DIR -- COMMAND...\n"
                             "       measure run DIR -- COMMAND...\n"
                             "       measure pairs MAX DIR -- A... -- B...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "measure: no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    int status = 2;
    if (args[1] == "pairs") {
        const qsizetype second = args.indexOf("--", dash + 1);
        if (second < 0 || second + 1 >= args.size()) {
            std::fprintf(stderr, "usage: measure pairs MAX DIR -- A... -- B...\n");
            return 2;
        }
        const Program a{args[dash - 1], args[dash + 1], args.mid(dash + 2, second - dash - 2)};
        const Program b{args[dash - 1], args[second + 1], args.mid(second + 2)};
        status = pairs(display, args[2].toInt(), a, b);
        XCloseDisplay(display);
        return status;
    }
    const Program p{args[dash - 1], args[dash + 1], args.mid(dash + 2)};
    if (args[1] == "startup")
        status = startup(display, args[2].toInt(), p);
    else if (args[1] == "idle")
        status = idle(display, args[2].toInt(), p);
    else if (args[1] == "run")
        status = scriptedRun(display, p);
    XCloseDisplay(display);
    return status;
}
