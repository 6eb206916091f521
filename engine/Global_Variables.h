#pragma once
// Application globals: the error report, angle mode, panel and power flags, colours, scale, names,
// and the services through which the engine reaches the face, the tape and the memory view.

#include "engine/Services.h"

#include <cstdint>
#include <string>

namespace Tarvo {
struct Color {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};
} // namespace Tarvo

namespace Global_Variables {

inline std::string angMode = "DEG";
inline std::string AppFolder; // support folder path, set at start-up; empty until then
inline const std::string appName = "Tarvo-Q9X";
inline const std::string appWebHelp = "https://tarvo-software.example/Desktop/Q9X/help.html";
inline const std::string appWebPage = "https://tarvo-software.example/Desktop/Q9X/main.html";
inline bool bError = false;
inline std::string errTitle;
inline std::string errMsg;
inline bool bOFF = false;
inline bool bPrint = false;
inline bool buUpEvent = false;
inline bool bWinTape = false;
inline bool bWinMem = false;
inline Tarvo::Color colorDsp;
inline Tarvo::Color colorBkgnd;
inline Tarvo::Color colorFrm;
inline Tarvo::FaceServices* objCalc = &Tarvo::NullFace();
inline Tarvo::TapeServices* objTape = &Tarvo::NullTape();
inline Tarvo::MemoryServices* objMem = &Tarvo::NullMemory();
inline Tarvo::PlatformServices* platform = &Tarvo::NullPlatform();
inline const double pi = 3.141592653589793;
inline double scrScale = 0.3;

} // namespace Global_Variables
