// The media library (tarvo_media): the sound store of media/ResourceSounds.cpp and the
// system voice, behind the one entry point the program looks up when it opens the library.
#include "media/MediaModule.h"

#include "media/FliteVoice.h"
#include "media/ResourceSounds.h"

namespace Tarvo {
namespace {

class QtMediaModule : public MediaModule {
public:
    void playSound(const QString& folder, int generation, const std::string& file,
                   std::int64_t volume) override {
        Sounds::play(folder, generation, file, volume);
    }
    std::unique_ptr<Voice> systemVoice(std::function<void()> ready, std::function<void()> failed) override {
        return std::make_unique<FliteVoice>(std::move(ready), std::move(failed));
    }
};

} // namespace
} // namespace Tarvo

extern "C" Q_DECL_EXPORT Tarvo::MediaModule* tarvoMediaModule() {
    static Tarvo::QtMediaModule module;
    return &module;
}
