#pragma once
// Colours of the generated pictures. The tests read them too: body and cap colours
// tell a key that sits where the key table says from one that drifted.

#include <QColor>

namespace Tarvo::Palette {

// clang-format off
inline const QColor kBody(0x24, 0x25, 0x28);      // the calculator's body, frame and keyboard alike
inline const QColor kCap(0x3c, 0x3e, 0x43);       // top face of an ordinary key
inline const QColor kCapFront(0x2c, 0x2d, 0x31);  // lower band of a key, where the g label sits
inline const QColor kCapRim(0x5a, 0x5c, 0x62);    // light edge along a cap's top
inline const QColor kShadow(0x12, 0x12, 0x14);    // under each cap
inline const QColor kPrimary(0xf4, 0xf4, 0xf2);   // labels printed on a key
inline const QColor kDimmed(0x80, 0x82, 0x86);    // the same while g is pending
inline const QColor kGold(0xe2, 0xa8, 0x3c);      // f labels and the f key
inline const QColor kGoldLit(0xff, 0xcf, 0x5a);   // f key and f labels while f is pending
inline const QColor kBlue(0x4a, 0x9c, 0xe0);      // g labels and the g key
inline const QColor kBlueLit(0x6c, 0xc4, 0xff);   // g key and g bands while g is pending
inline const QColor kInk(0x14, 0x14, 0x16);       // text on gold or blue
inline const QColor kSegment(0x16, 0x17, 0x14);   // lit display segments
inline const QColor kBezel(0x34, 0x35, 0x3a);     // the plate around the display window
inline const QColor kRecess(0x0c, 0x0c, 0x0e);    // the edge of the display window
// clang-format on

} // namespace Tarvo::Palette
