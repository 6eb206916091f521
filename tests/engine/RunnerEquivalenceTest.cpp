// Random programs run at fast speed and step by step, printing on and off,
// with edits of the program memory and the settings between runs. Everything
// the user or a file could see is logged: every tape row, sound and face call,
// every display line the face could draw, and the state after each run. Each
// program's log is reduced to a digest and compared with the digests recorded
// from the runner before its caches (RunnerGolden.h), so a faster runner must
// behave exactly as the plain one did.
//
// TARVO_RUNNER_LOG=file writes every log in full (to compare two builds with
// diff); TARVO_RUNNER_GOLDEN=file writes a new RunnerGolden.h instead of
// comparing, for a deliberate change of behaviour.

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/engine/RunnerGolden.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
namespace S = Settings_Vars;
using TarvoTest::Event;

constexpr int kPrograms = 3000;
constexpr std::int64_t kStepsPerRun = 150;

// mt19937_64 is the same sequence everywhere; the standard distributions are not.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : gen_(seed) {}
    int Below(int n) { return static_cast<int>(gen_() % static_cast<std::uint64_t>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <class T, std::size_t N>
    const T& Pick(const std::array<T, N>& from) {
        return from[static_cast<std::size_t>(Below(static_cast<int>(N)))];
    }

private:
    std::mt19937_64 gen_;
};

const std::array<const char*, 15> kLabels = {"0", "1", "2",  "3",  "4",  "5",  "6", "7",
                                             "8", "9", "11", "12", "13", "14", "15"};

// Steps of the keys whose results no other group is changing (no powers,
// logarithms, angles, statistics or rounding), plus refused, passed-over and
// malformed steps.
const std::array<const char*, 52> kPlainSteps = {
    "0",     "1",     "2",     "3",     "5",         "7",        "9",        "48",    "26",
    "16",    "40",    "30",    "20",    "10",        "36",       "34",       "33",    "43|33",
    "43|35", "43|36", "43|16", "4",     "6",         "15",       "42|25",    "42|4",  "44|25",
    "45|25", "44|24", "45|24", "42|24", "42|23",     "43|32",    "31",       "42|31", "42|5",
    "42|6",  "42|10", "42|20", "42|30", "42|40",     "43|10",    "43|20",    "43|30", "43|40",
    "22|25", "32|25", "35",    "43|21", "22|48|123", "44|10|99", "42|21|16",
};

// Mostly a few labels, so that most jumps find theirs.
std::string RandomLabel(Dice& d) {
    static const std::array<const char*, 4> common = {"1", "2", "11", "12"};
    return d.OneIn(8) ? d.Pick(kLabels) : d.Pick(common);
}

std::string RandomStep(Dice& d) {
    const std::string digit(1, static_cast<char>('0' + d.Below(10)));
    if (d.OneIn(2)) { // the refusals and errors among these stop runs early
        static const std::array<const char*, 14> common = {
            "1", "2", "5", "36", "40", "30", "20", "34", "33", "45|1", "44|2", "43|16", "42|10", "43|36"};
        return d.Pick(common);
    }
    switch (d.Below(16)) {
    case 0: return "42|21|" + RandomLabel(d);
    case 1: return "22|" + RandomLabel(d);
    case 2: return "32|" + RandomLabel(d);
    case 3: return (d.OneIn(2) ? "44|" : "45|") + digit;
    case 4: {
        static const std::array<const char*, 5> ops = {"10", "20", "30", "40", "48"};
        return std::string(d.OneIn(2) ? "44|" : "45|") + d.Pick(ops) + "|" + digit;
    }
    case 5: {
        static const std::array<const char*, 3> flags = {"43|4|", "43|5|", "43|6|"};
        return d.Pick(flags) + digit;
    }
    case 6: {
        static const std::array<const char*, 3> formats = {"42|7|", "42|8|", "42|9|"};
        return d.Pick(formats) + (d.OneIn(40) ? std::string("12") : digit);
    }
    case 7: return d.OneIn(10) ? "22|16" : d.OneIn(4) ? "" : "40";
    default: return d.Pick(kPlainSteps);
    }
}

// A line where programs live: the start of memory, now and then its end.
std::size_t RandomLine(Dice& d) {
    return static_cast<std::size_t>(d.OneIn(6) ? 990 + d.Below(10) : d.Below(45));
}

double RandomValue(Dice& d) {
    static const std::array<double, 12> values = {0.0,      1.0,  -1.0, 2.5,  3.00001, 7.00302,
                                                  -4.00001, 12.0, 19.0, 1e12, -0.125,  5.01002};
    return d.Pick(values);
}

class Log {
public:
    void Add(std::string_view text) {
        text_ += text;
        text_ += '\n';
    }
    void Add(std::string_view name, double v) {
        std::array<char, 32> buf{};
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
        text_ += name;
        text_ += '=';
        text_.append(buf.data(), res.ptr);
        text_ += '\n';
    }
    // Takes the services' calls made since the last time, in order.
    void Take(TarvoTest::Recorder& rec) {
        for (const Event& e : rec.events) {
            text_ += "ev" + std::to_string(static_cast<int>(e.kind)) + " [" + e.a + "] [" + e.b + "] " +
                     std::to_string(e.volume) + "\n";
        }
        rec.Clear();
    }
    void Display() { Add("dsp [" + C::dspLine + "]"); }
    void State() {
        for (std::size_t i = 0; i < C::Stk.size(); ++i) Add("stk" + std::to_string(i), C::Stk[i]);
        for (std::size_t i = 0; i < C::StoReg.size(); ++i) Add("reg" + std::to_string(i), C::StoReg[i]);
        std::string flags;
        for (bool f : C::bFlag) flags += f ? '1' : '0';
        std::string returns;
        for (auto r : C::GsbRtn) returns += std::to_string(r) + ",";
        Add("flags " + flags + " line " + std::to_string(C::prgLine) + " rtn " + returns + " run " +
            std::to_string(C::bPrgRun) + std::to_string(C::bPause) + " err " + std::to_string(G::bError) +
            " [" + G::errTitle + "] [" + G::errMsg + "] last [" + C::LastFn + "] par [" + C::parVal +
            "] edit " + std::to_string(C::bEdit) + std::to_string(C::bLift) + std::to_string(C::bUndo) +
            " [" + C::editNum + "] fmt " + S::fixMode + std::to_string(S::nDecs));
        std::string memory;
        for (std::size_t i = 0; i < C::PrgLst.size(); ++i)
            if (!C::PrgLst[i].empty()) memory += std::to_string(i) + ":" + C::PrgLst[i] + " ";
        Add("mem " + memory);
    }
    const std::string& Text() const { return text_; }
    std::uint64_t Digest() const {
        std::uint64_t h = 0xcbf29ce484222325ULL; // FNV-1a
        for (unsigned char c : text_) {
            h ^= c;
            h *= 0x100000001b3ULL;
        }
        return h;
    }

private:
    std::string text_;
};

enum class Speed { Fast, Single };

// The run timer's stop, as the face performs it.
void Stop(Log& log) {
    if (G::bPrint) G::objTape->PrintKey("→STOP", "");
    C::EndOfEditing();
    Global_Methods::PlaySound(2);
    log.Add("stop");
    log.Display();
}

// The run timer's stop tests at the start of a tick; true when the run stops.
bool StopTests() {
    if (G::bError) C::bPrgRun = false;
    else if (C::prgLine > 999) C::bPrgRun = false;
    else if (C::prgLine < 0) {
        C::bPrgRun = false;
        C::prgLine = 0;
    }
    return !C::bPrgRun;
}

void Run(Speed speed, Dice& d, Log& log, TarvoTest::Recorder& rec) {
    C::bPrgRun = true;
    std::int64_t steps = 0;
    for (int tick = 0; tick < 4 * kStepsPerRun && steps < kStepsPerRun; ++tick) {
        if (C::bPause) { // the pause timer ends it
            log.Add("pause");
            log.Display();
            C::bPause = false;
            continue;
        }
        if (StopTests()) break;
        if (speed == Speed::Fast) {
            steps += C::RunFastSlice(std::min<std::int64_t>(1 + d.Below(40), kStepsPerRun - steps));
        } else {
            C::ExecuteCommand();
            ++steps;
        }
        log.Take(rec);
        log.Display();
    }
    C::bPrgRun = false; // a key press ends an endless program
    Stop(log);
    log.Take(rec);
    if (G::bError) Global_Methods::ShowErrorMessage(); // at the next key release
    log.Take(rec);
    log.State();
}

void Start(Dice& d) {
    C::bPause = false;
    switch (d.Below(5)) {
    case 0:
    case 1: C::prgLine = 0; break;
    case 2:
    case 3: C::prgLine = 1; break;
    default:
        C::Key4211(); // RUN A looks for its label
        break;
    }
}

void Edit(Dice& d, Log& log, TarvoTest::Recorder& rec) {
    const int edits = 1 + d.Below(3);
    for (int i = 0; i < edits; ++i) {
        switch (d.Below(12)) {
        case 0: C::InitMemory(); break;
        case 1:
            C::bPrgMode = true;
            C::Key4233(); // CLEAR PRGM
            C::bPrgMode = false;
            break;
        case 2: S::nDigits = 6 + d.Below(8); break;
        case 3:
            S::decSep = d.OneIn(2) ? "," : ".";
            S::thSep = S::decSep == "," ? "." : ",";
            break;
        case 4: S::fixMode = d.OneIn(3) ? "XYZ" : "SCI"; break; // a mode no key sets
        case 5: C::StoReg[C::kIndexRegister] = RandomValue(d); break;
        case 6:
        case 7: {
            S::bPrgIns = d.OneIn(2);
            C::bPrgMode = true;
            C::prgLine = static_cast<std::int64_t>(RandomLine(d));
            C::PrgCodeEntry(RandomStep(d));
            C::bPrgMode = false;
            break;
        }
        default:
            // A file load or the memory view writes lines directly.
            C::PrgLst[RandomLine(d)] = RandomStep(d);
            C::PrgLinesChanged();
            break;
        }
    }
    log.Take(rec);
    log.Display();
}

std::string ProgramLog(int program, TarvoTest::Recorder& rec) {
    Dice d(0x5eed0000ULL + static_cast<std::uint64_t>(program));
    Log log;
    // Most programs loop back to their first label, so runs are long.
    const std::string label = RandomLabel(d);
    const int lines = 3 + d.Below(30);
    C::PrgLst[1] = "42|21|" + label;
    for (int i = 2; i <= lines; ++i) C::PrgLst[static_cast<std::size_t>(i)] = RandomStep(d);
    if (!d.OneIn(3)) C::PrgLst[static_cast<std::size_t>(lines + 1)] = "22|" + label;
    for (int i = 0; i < 4; ++i) C::PrgLst[RandomLine(d)] = "42|21|" + RandomLabel(d);
    C::PrgLinesChanged();
    for (std::size_t r = 0; r < 20; ++r) C::StoReg[r] = RandomValue(d);
    C::StoReg[C::kIndexRegister] = RandomValue(d);
    C::Stk[1] = RandomValue(d);

    const Speed speeds[] = {Speed::Fast, Speed::Single, Speed::Fast, Speed::Single};
    const bool printing[] = {true, false, false, true};
    for (int run = 0; run < 4; ++run) {
        G::bPrint = printing[run];
        log.Add("run " + std::to_string(run));
        Start(d);
        Run(speeds[run], d, log, rec);
        Edit(d, log, rec);
    }
    return log.Text();
}

class RunnerEquivalence : public TarvoTest::EngineTest {};

TEST_F(RunnerEquivalence, random_programs_behave_as_before_at_both_speeds) {
    const char* logPath = std::getenv("TARVO_RUNNER_LOG");
    const char* goldenPath = std::getenv("TARVO_RUNNER_GOLDEN");
    std::ofstream logFile;
    if (logPath != nullptr) logFile.open(logPath);
    std::vector<std::uint64_t> digests;
    int mismatches = 0;
    for (int p = 0; p < kPrograms; ++p) {
        TarvoTest::RestoreProcessStart();
        rec.Install();
        TarvoTest::StartUpReset(rec);
        const std::string text = ProgramLog(p, rec);
        Log digest;
        digest.Add(text);
        digests.push_back(digest.Digest());
        if (logFile) logFile << "=== program " << p << "\n" << text;
        if (goldenPath != nullptr || p >= static_cast<int>(std::size(kRunnerGolden))) continue;
        if (digests.back() != kRunnerGolden[p] && ++mismatches <= 1)
            ADD_FAILURE() << "program " << p
                          << " behaves differently (if the change is meant, write new digests "
                          << "with TARVO_RUNNER_GOLDEN set to the path of RunnerGolden.h); its log now:\n"
                          << text;
    }
    EXPECT_EQ(mismatches, 0);
    if (goldenPath != nullptr) {
        std::ofstream out(goldenPath);
        out << "#pragma once\n// Digests of the runner equivalence logs (RunnerEquivalenceTest.cpp).\n\n"
               "#include <cstdint>\n\n// clang-format off\ninline constexpr std::uint64_t kRunnerGolden[] = "
               "{\n";
        for (std::uint64_t h : digests) out << "    0x" << std::hex << h << "ULL,\n";
        out << "};\n// clang-format on\n";
        GTEST_SKIP() << "wrote " << goldenPath;
    }
    EXPECT_EQ(std::size(kRunnerGolden), static_cast<std::size_t>(kPrograms));
}

} // namespace
