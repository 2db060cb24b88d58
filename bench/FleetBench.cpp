// A workstation's fleet: N recorder emulators on loopback (N = 1, 16, 64) and the client's connection manager
// without widgets. Measures the time from the manager's start until every recorder is logged in, the length of
// the status check's passes, the process's idle CPU over 30 s with all of them connected, and, with the first
// recorder of the list frozen (SIGSTOP) from the start, the time until the others are all logged in and the
// length of a pass over them. Every emulator it started is resumed and ended. Run by hand: bin/fleet_bench
// [N ...]
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CpuTime.h"
#include "RecorderEmulatorProcess.h"
#include "core/DVRConnectManager.h"
#include "core/RecorderStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr auto kLoginPatience = std::chrono::seconds(150);
constexpr auto kIdleMeasured = std::chrono::seconds(30);
constexpr int kPassesMeasured = 3;

// The manager's trace lines that mark a status check: the pass's start and each recorder found answering.
class PassWatch {
public:
    void onLine(const QString& line) {
        std::lock_guard lock(mutex_);
        if (line.startsWith(QLatin1String("checkDVRConnectionStatus begin"))) {
            passStarts_.push_back(Clock::now());
        } else if (line.startsWith(QLatin1String("find host index"))) {
            found_.push_back(Clock::now());
        }
    }

    // The length of the next pass that starts from now: until `answering` recorders were found in it.
    double nextPassSeconds(int answering) {
        size_t pass = 0;
        {
            std::lock_guard lock(mutex_);
            pass = passStarts_.size();
        }
        const Clock::time_point deadline = Clock::now() + kLoginPatience;
        while (Clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                if (passStarts_.size() > pass) {
                    const Clock::time_point start = passStarts_[pass];
                    std::vector<Clock::time_point> after;
                    std::copy_if(found_.begin(), found_.end(), std::back_inserter(after),
                                 [start](Clock::time_point at) { return at >= start; });
                    if (static_cast<int>(after.size()) >= answering) {
                        return Seconds(after[static_cast<size_t>(answering) - 1] - start).count();
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

private:
    std::mutex mutex_;
    std::vector<Clock::time_point> passStarts_;
    std::vector<Clock::time_point> found_;
};

PassWatch* passWatch = nullptr;

void watchTrace(QtMsgType, const QMessageLogContext&, const QString& line) {
    if (passWatch != nullptr) {
        passWatch->onLine(line);
    }
}

struct Fleet {
    std::vector<std::unique_ptr<testsupport::RecorderEmulatorProcess>> emulators;
    std::vector<QUuid> recorders;
};

bool startFleet(int count, Fleet& fleet) {
    RecorderStore store;
    QList<DvrConnectionInfo> unused;
    store.prepareNvrFolder(unused);
    for (int index = 0; index < count; ++index) {
        auto emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(
            std::vector<std::string>{"--user", "ops:s3cret", "--cameras", "1"});
        if (!emulator->started()) {
            return false;
        }
        DvrConnectionInfo entry;
        entry.dvrId = QUuid::createUuid();
        entry.servername = QStringLiteral("NVR %1").arg(index + 1);
        entry.ip = QStringLiteral("127.0.0.1");
        entry.port = emulator->port();
        entry.username = QStringLiteral("ops");
        entry.password = QStringLiteral("s3cret");
        if (!store.writeDvrIni(entry) || !store.appendDvrList(entry.dvrId)) {
            return false;
        }
        fleet.recorders.push_back(entry.dvrId);
        fleet.emulators.push_back(std::move(emulator));
    }
    return true;
}

// The manager of one run, with the recorders it has logged in.
class Run {
public:
    explicit Run(const Fleet& fleet) : fleet_(fleet) {
        DVRConnectManager::allowNewInstanceAfterTermination();
        DVRConnectManager::setConstructionObserver([this](DVRConnectManager& created) {
            QObject::connect(
                &created, &DVRConnectManager::deviceConnected, &created,
                [this](QUuid recorder) {
                    std::lock_guard lock(mutex_);
                    if (std::find(connected_.begin(), connected_.end(), recorder) == connected_.end()) {
                        connected_.push_back(recorder);
                    }
                },
                Qt::DirectConnection);
        });
        started_ = Clock::now();
        manager_ = DVRConnectManager::getInstance(true);
        if (manager_ != nullptr) {
            DVRConnectManager::returnInstance();
        }
    }

    ~Run() {
        if (manager_ != nullptr) {
            manager_->close();
            manager_->wait();
            delete manager_;
        }
        DVRConnectManager::setConstructionObserver(nullptr);
    }

    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Seconds from the start until every recorder from `first` on is logged in; -1 when not in time.
    double secondsUntilLoggedIn(size_t first) {
        while (Clock::now() - started_ < kLoginPatience) {
            {
                std::lock_guard lock(mutex_);
                const bool all = std::all_of(
                    fleet_.recorders.begin() + static_cast<long>(first), fleet_.recorders.end(),
                    [this](const QUuid& recorder) {
                        return std::find(connected_.begin(), connected_.end(), recorder) != connected_.end();
                    });
                if (all) {
                    return Seconds(Clock::now() - started_).count();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    bool started() const { return manager_ != nullptr; }

private:
    const Fleet& fleet_;
    DVRConnectManager* manager_ = nullptr;
    Clock::time_point started_;
    std::mutex mutex_;
    std::vector<QUuid> connected_;
};

void reportPasses(const char* what, int answering) {
    double longest = 0;
    double total = 0;
    for (int pass = 0; pass < kPassesMeasured; ++pass) {
        const double length = passWatch->nextPassSeconds(answering);
        if (length < 0) {
            std::printf("  %s: no pass over %d answering recorders within %.0f s\n", what, answering,
                        Seconds(kLoginPatience).count());
            return;
        }
        longest = std::max(longest, length);
        total += length;
    }
    std::printf("  %s: mean %.3f s, longest %.3f s over %d passes\n", what, total / kPassesMeasured, longest,
                kPassesMeasured);
}

void measureHealthyFleet(int count) {
    Fleet fleet;
    if (!startFleet(count, fleet)) {
        std::printf("N = %d: the emulators did not start\n", count);
        return;
    }
    Run run(fleet);
    const double loggedIn = run.secondsUntilLoggedIn(0);
    std::printf("N = %d\n  all logged in after %.3f s\n", count, loggedIn);
    std::fflush(stdout);
    if (loggedIn < 0) {
        return;
    }
    reportPasses("status check pass", count);
    const double before = benchcpu::processCpuSeconds();
    const benchcpu::ContextSwitches switchesBefore = benchcpu::processContextSwitches();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(kIdleMeasured);
    const double cpu = benchcpu::processCpuSeconds() - before;
    const benchcpu::ContextSwitches switchesAfter = benchcpu::processContextSwitches();
    const double wall = Seconds(Clock::now() - start).count();
    std::printf("  idle CPU: %.2f %% of one core (%.3f s in %.1f s)\n", 100.0 * cpu / wall, cpu, wall);
    // The waits a thread woke from, less subject to the machine's load than the CPU time.
    std::printf("  idle wake-ups: %.1f a second (%.1f preemptions)\n",
                double(switchesAfter.voluntary - switchesBefore.voluntary) / wall,
                double(switchesAfter.involuntary - switchesBefore.involuntary) / wall);
    std::fflush(stdout);
}

void measureFirstHung(int count) {
    Fleet fleet;
    if (!startFleet(count, fleet)) {
        std::printf("N = %d, first hung: the emulators did not start\n", count);
        return;
    }
    fleet.emulators.front()->suspend();
    {
        Run run(fleet);
        const double othersLoggedIn = run.secondsUntilLoggedIn(1);
        std::printf("N = %d, first recorder hung\n  the other %d logged in after %.3f s\n", count, count - 1,
                    othersLoggedIn);
        std::fflush(stdout);
        if (othersLoggedIn >= 0) {
            reportPasses("pass over the healthy ones", count - 1);
        }
        // Its requests end, and with them the manager's wait for it.
        fleet.emulators.front()->resume();
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir data;
    if (!data.isValid()) {
        return 1;
    }
    std::vector<int> counts;
    for (int index = 1; index < argc; ++index) {
        counts.push_back(std::atoi(argv[index]));
    }
    if (counts.empty()) {
        counts = {1, 16, 64};
    }
    PassWatch watch;
    passWatch = &watch;
    qInstallMessageHandler(&watchTrace);
    for (const int count : counts) {
        if (count <= 0) {
            continue;
        }
        // Each fleet in a data folder of its own.
        const QString folder = data.filePath(QString::number(count));
        QDir().mkpath(folder);
        qputenv("QUORPLD_DATA_DIR", folder.toUtf8());
        measureHealthyFleet(count);
        if (count > 1) {
            const QString hungFolder = folder + QStringLiteral("-hung");
            QDir().mkpath(hungFolder);
            qputenv("QUORPLD_DATA_DIR", hungFolder.toUtf8());
            measureFirstHung(count);
        }
    }
    qInstallMessageHandler(nullptr);
    passWatch = nullptr;
    return 0;
}
