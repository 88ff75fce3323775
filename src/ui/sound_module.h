#pragma once
// What the program asks of the sound module: play a WAV file without waiting for it, quietly
// nothing without an audio device. The module exports one entry point, kCreateSoundPlayer, of
// type CreateSoundPlayer.
#include <QString>

class QObject;

namespace quintor::ui {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& file) = 0;
};

// The player is a QObject child of `parent` and is deleted with it.
using CreateSoundPlayer = SoundPlayer* (*)(QObject* parent);
inline constexpr char kCreateSoundPlayer[] = "quintor_create_sound_player";
inline constexpr char kSoundModule[] = "quintor_sound";

}  // namespace quintor::ui
