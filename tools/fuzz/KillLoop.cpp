// Kills a process that keeps writing a large "Memory.txt" through the real
// writer at random moments; after each kill the file must parse and be
// exactly the old or the new text. Usage: kill_loop <folder> [rounds]
#include "app/StateFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "common/JsonRead.h"
#include "common/TextFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A full memory: every register, every program line; variant 0 or 1.
std::string memoryOf(int variant) {
    // Factory memory first, so the two variants differ only in what is set below.
    Calculator::InitMemory();
    for (std::size_t i = 0; i < Calculator::StoReg.size(); ++i)
        Calculator::StoReg[i] = (variant + 1) / static_cast<double>(i + 3);
    for (std::size_t i = 0; i < Calculator::PrgLst.size(); ++i)
        Calculator::PrgLst[i] = variant == 0 ? "42|21|11" : "45|43|24";
    return Tarvo::memoryText();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 500;
    QDir().mkpath(folder);
    Global_Variables::AppFolder = folder.toStdString();
    const QString path = folder + "/Memory.txt";
    const QByteArray texts[2] = {QByteArray::fromStdString(memoryOf(0)),
                                 QByteArray::fromStdString(memoryOf(1))};
    // Variant 0 is on disk before any child runs, so a kill before the child's first write still
    // leaves a known text.
    if (!Tarvo::writeTextFile(path, texts[0])) return 3;

    // A fixed seed repeats the same kill delays on each run.
    std::mt19937 random(12345);
    int bad = 0, sawOld = 0, sawNew = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            // Starting from i = 1, the child alternates variant 1 and variant 0 and never returns;
            // only SIGKILL ends it.
            for (int i = 1;; ++i) Tarvo::writeTextFile(path, texts[i % 2]);
        }
        // Waits 0 to 20000 microseconds, up to 20 ms, so the kills land at different points of a
        // write.
        usleep(std::uniform_int_distribution<unsigned>(0, 20000)(random));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        QFile file(path);
        const QByteArray now = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        bool parses = true;
        try {
            (void)Tarvo::parseJsonObject(QString::fromUtf8(now));
        } catch (...) {
            parses = false;
        }
        if (!parses || (now != texts[0] && now != texts[1])) ++bad;
        (now == texts[0] ? sawOld : sawNew)++;
    }
    // Files in the folder besides Memory.txt itself.
    const int leftovers = static_cast<int>(QDir(folder).entryList(QDir::Files).size()) - 1;
    std::printf(
        "rounds %d, file size %lld bytes, bad %d, variant A %d, variant B %d, leftover temp files %d\n",
        rounds, static_cast<long long>(texts[0].size()), bad, sawOld, sawNew, leftovers);
    return bad == 0 ? 0 : 1;
}
