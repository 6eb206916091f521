#pragma once
// The sounds of the resources folder (the Sound rows of common/ResourceTable.h), one
// QSoundEffect each, looked for once per folder. The program hands the folder and its
// generation (face/Resources.h) with each call: a new generation starts over, as a new
// process would.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class QSoundEffect;

namespace Tarvo::Sounds {

// The shared sound of a table name in folder, or nullptr when it was missing at its
// first look there.
QSoundEffect* effect(const QString& folder, int generation, std::string_view name);
// Plays "Click.wav" ... of folder at volume 0..100; a play asked while the sound still
// loads is heard once it is ready. A missing or unknown sound is silence.
void play(const QString& folder, int generation, const std::string& file, std::int64_t volume);

} // namespace Tarvo::Sounds
