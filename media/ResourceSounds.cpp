/*
 * Keeps one QSoundEffect for each Sound row of the resource table, for the folder and generation
 * of the latest call. An effect is made on the first request for its name, and only when a
 * matching .wav file exists. storeFor drops every effect when the folder or generation differs
 * from the last call, so each name is looked for again. play strips ".wav", gets the effect
 * through effect(), sets the volume, and then plays at once, gives up on Error, or sets
 * playPending for the handler that playWhenReady attached.
 */
#include "media/ResourceSounds.h"

#include "common/ResourceTable.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <array>
#include <optional>

namespace Tarvo::Sounds {
namespace {

struct Sound {
    QSoundEffect* effect = nullptr; // lives until the folder changes, not past the process
    bool loaded = false;            // looked for in the current folder
    bool playPending = false;       // a play was asked while the sound loaded
};

struct SoundStore {
    QString folder;
    int generation = -1;
    // One slot per table row, indexed by rowOf's result; slots of rows that are not sounds stay
    // empty.
    std::array<Sound, kResourceTable.size()> entries;
};

SoundStore& store() {
    static SoundStore s;
    return s;
}

// A linear search that matches only a row with this name and the Sound kind; a name of another
// kind gives nullopt, so effect() returns nullptr.
std::optional<std::size_t> rowOf(std::string_view name) {
    for (std::size_t i = 0; i < kResourceTable.size(); ++i)
        if (kResourceTable[i].name == name && kResourceTable[i].kind == ResourceKind::Sound) return i;
    return std::nullopt;
}

// The store for this folder: a new folder starts over, as a new process would.
SoundStore& storeFor(const QString& folder, int generation) {
    SoundStore& s = store();
    if (s.folder != folder || s.generation != generation) {
        // Deleting an effect also ends its statusChanged connection, since the effect is the
        // lambda's context object, so no lambda runs on a cleared slot.
        for (Sound& slot : s.entries) delete slot.effect;
        // Resets loaded and playPending for every row, so the new folder is searched afresh.
        s.entries = {};
        s.folder = folder;
        s.generation = generation;
    }
    return s;
}

void playWhenReady(QSoundEffect* effect, Sound& slot) {
    // The slot is captured by reference; it stays valid because the entries array lives in the
    // static store and is only assigned in place.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, &slot] {
        if (effect->status() == QSoundEffect::Ready && slot.playPending) {
            slot.playPending = false;
            effect->play();
        } else if (effect->status() == QSoundEffect::Error) {
            slot.playPending = false;
        }
    });
}

} // namespace

QSoundEffect* effect(const QString& folder, int generation, std::string_view name) {
    const auto row = rowOf(name);
    if (!row) return nullptr;
    Sound& slot = storeFor(folder, generation).entries[*row];
    // loaded is set before the file test, so a missing file is looked for once per folder and
    // later calls return nullptr without touching the disk.
    if (!slot.loaded) {
        slot.loaded = true;
        // For example, folder "/res" and name "Click" give "/res/Click.wav".
        const QString path = folder + '/' + QString::fromUtf8(name) + QStringLiteral(".wav");
        if (QFileInfo(path).isFile()) {
            slot.effect = new QSoundEffect();
            // Connected before setSource, so a status change raised by loading is not missed.
            playWhenReady(slot.effect, slot);
            slot.effect->setSource(QUrl::fromLocalFile(path));
        }
    }
    return slot.effect;
}

void play(const QString& folder, int generation, const std::string& file, std::int64_t volume) {
    std::string_view name = file;
    // "Click.wav" becomes "Click"; a bare ".wav" of size 4 is kept and matches no row.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".wav") name.remove_suffix(4);
    QSoundEffect* sound = effect(folder, generation, name);
    if (!sound) return;
    // For example, 150 gives 1.0, -5 gives 0.0 and 40 gives 0.4.
    sound->setVolume(static_cast<float>(std::clamp<std::int64_t>(volume, 0, 100)) / 100.0f);
    switch (sound->status()) {
    case QSoundEffect::Ready: sound->play(); break;
    case QSoundEffect::Error: break;
    // rowOf cannot fail here, because effect() returned non-null only for a found row; several
    // asks while loading still give one play.
    default: store().entries[*rowOf(name)].playPending = true; break;
    }
}

} // namespace Tarvo::Sounds
