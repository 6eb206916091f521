#pragma once
// The little the speech queue (app/SpeechQueue.h) needs of a speech engine: the media
// library's system voice gives it, tests give a fake.

#include <QString>

namespace Tarvo {

class Voice {
public:
    virtual ~Voice() = default;
    virtual bool usable() const = 0;
    virtual void say(const QString& text) = 0;
};

} // namespace Tarvo
