#pragma once
// Sound and speech live in a library of their own, tarvo_media beside the executable,
// which the program opens on the first sound or spoken word (app/MediaLoader.h): the start
// then links none of the multimedia, speech and network modules. This is all the program
// sees of it.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tarvo {

class Voice;

class MediaModule {
public:
    virtual ~MediaModule() = default;
    // Sounds::play of the library's sound store (media/ResourceSounds.h).
    virtual void playSound(const QString& folder, int generation, const std::string& file,
                           std::int64_t volume) = 0;
    // The system voice, made on its first use; it calls ready when it is ready for the next
    // text and failed when it fails. Never null; unusable when the platform has no voice.
    virtual std::unique_ptr<Voice> systemVoice(std::function<void()> ready, std::function<void()> failed) = 0;
};

} // namespace Tarvo

// The library's one entry point.
extern "C" Tarvo::MediaModule* tarvoMediaModule();
