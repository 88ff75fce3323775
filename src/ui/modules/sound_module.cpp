// The sound module: the win sound through Qt Multimedia.
#include <QSoundEffect>
#include <QUrl>

#include "ui/sound_module.h"

namespace {

class WinSound : public QSoundEffect, public quintor::ui::SoundPlayer {
public:
    explicit WinSound(QObject* parent) : QSoundEffect(parent) { setObjectName("WinSound"); }
    void play(const QString& file) override {
        setSource(QUrl::fromLocalFile(file));
        QSoundEffect::play();  // quietly nothing without an audio device
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT quintor::ui::SoundPlayer* quintor_create_sound_player(QObject* parent) {
    return new WinSound(parent);
}
