// "Generate Code" until the code window is on the screen, side by side with showing an empty dialog.
//
// Shows the main window, then, alternately, clicks cmdCode and execs an empty QDialog of the code
// window's size. Each run is timed from the click (or from creating the dialog) until the window's
// first expose event has been handled, that is until it is mapped and painted once; the window is then
// closed, which returns the modal exec and puts the code window back as new for the next click. Every
// run starts from the main event loop.
//
//   bench_generate [runs]        (default 40 of each, after one cold run of each)
//
// Prints both medians, the cold first runs and "ratio generate-code / empty-dialog: N.NNx".
#include "ui/desktop_services.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tindlewick::ui;

namespace {

class RecordingOpener final : public UrlOpener {
  public:
    bool open(const QUrl& url) override {
        urls.push_back(url);
        return true;
    }
    std::vector<QUrl> urls;
};

// Stops the clock once the expose event of the awaited top-level window has been handled (Qt paints
// the window while handling it), then closes that window.
class ProbeApp final : public QApplication {
  public:
    using QApplication::QApplication;

    void arm(const QString& objectName) {
        m_target = objectName;
        m_exposedNs = -1;
        m_clock.start();
    }
    qint64 exposedNs() const { return m_exposedNs; }

    bool notify(QObject* receiver, QEvent* event) override {
        QWidget* watched = nullptr;
        if (!m_target.isEmpty() && event->type() == QEvent::Expose)
            watched = targetOf(receiver);
        const bool result = QApplication::notify(receiver, event);
        if (watched && static_cast<QWindow*>(receiver)->isExposed()) {
            m_exposedNs = m_clock.nsecsElapsed();
            m_target.clear();
            QMetaObject::invokeMethod(watched, &QWidget::close, Qt::QueuedConnection);
        }
        return result;
    }

  private:
    QWidget* targetOf(QObject* receiver) const {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == m_target && w->windowHandle() == receiver)
                return w;
        }
        return nullptr;
    }

    QString m_target;
    QElapsedTimer m_clock;
    qint64 m_exposedNs = -1;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    ProbeApp app(argc, argv);
    installFontSubstitutes();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    RecordingOpener opener;
    MainWindow main(opener);
    main.show();
    auto* cmdCode = main.findChild<QPushButton*>(QStringLiteral("cmdCode"));
    if (!cmdCode) {
        std::fprintf(stderr, "bench_generate: no cmdCode in the main window\n");
        return 1;
    }

    std::vector<double> ours, base;
    double oursCold = 0, baseCold = 0;
    bool failed = false;

    const auto timeOne = [&](bool generate) -> double {
        if (generate) {
            app.arm(QStringLiteral("frmCode"));
            cmdCode->click(); // returns when the code window's modal exec does
        } else {
            app.arm(QStringLiteral("emptyDialog"));
            QDialog dialog;
            dialog.setObjectName(QStringLiteral("emptyDialog"));
            dialog.setFixedSize(575, 366);
            dialog.exec();
        }
        if (app.exposedNs() < 0) {
            failed = true;
            return 0;
        }
        return app.exposedNs() / 1e6;
    };

    // Run i: 0 and 1 are the cold runs, then the two kinds alternate. Each starts from the event loop,
    // after a short pause for the X server to settle.
    int step = 0;
    std::function<void()> next = [&] {
        if (failed || step >= 2 + 2 * runs) {
            app.quit();
            return;
        }
        const bool generate = step % 2 == 0;
        const double ms = timeOne(generate);
        if (step < 2)
            (generate ? oursCold : baseCold) = ms;
        else
            (generate ? ours : base).push_back(ms);
        ++step;
        QTimer::singleShot(20, &app, next);
    };
    // Start once the main window is on the screen.
    QTimer::singleShot(0, &app, [&] {
        QElapsedTimer waited;
        waited.start();
        while (!(main.windowHandle() && main.windowHandle()->isExposed()) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QTimer::singleShot(100, &app, next);
    });
    app.exec();

    if (failed || ours.empty()) {
        std::fprintf(stderr, "bench_generate: a window was never exposed (platform %s)\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    const double o = median(ours), b = median(base);
    std::printf("platform: %s, %zu runs each\n", qPrintable(QGuiApplication::platformName()), ours.size());
    std::printf("generate-code to code window exposed: median %.3f ms (cold first run %.3f ms)\n", o,
                oursCold);
    std::printf("empty dialog exposed:                 median %.3f ms (cold first run %.3f ms)\n", b,
                baseCold);
    std::printf("ratio generate-code / empty-dialog: %.2fx (target at most 2x)\n", o / b);
    return 0;
}
