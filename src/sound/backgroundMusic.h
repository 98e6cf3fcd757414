#pragma once
// The background-music player of the books: one looping track per book. The application
// object makes the one player and reaches it through its music services (playBKMusic,
// fadeOutMusic, setAudioForBkGround, playBKMusicBabyMenu).
//
// The track plays through the host's mixer with many repeats and starts again when the last
// one ends, so it loops until stopped. The fade is a linear tween of the volume on the
// stage's clock. The voice and the tween are handles: destroying the player at any moment
// leaves nothing playing and no callback pending.

#include <string>
#include <vector>

#include "runtime/base/tween_handle.h"
#include "runtime/media/sound/voice_handle.h"

class backgroundMusic {
public:
    // Passes of the track per start; the end of the last starts it again.
    static constexpr int repeats = 1000;
    static constexpr double fadeMs = 3000;
    // At or below this volume the fade stops the music.
    static constexpr double fadeStopVolume = 0.1;

    backgroundMusic();
    ~backgroundMusic() { destroy(); }
    backgroundMusic(const backgroundMusic&) = delete;
    backgroundMusic& operator=(const backgroundMusic&) = delete;

    // "game1" selects track 0, "game2" track 1; any other book keeps the selection.
    void setAudioForBkGround();
    void playAudio();
    // On the end-of-book menu with music on: the track selected last.
    void playBackGroundMusicOnBabyMenu();
    // Starts the selected track from its beginning, unless a page turn is being animated.
    void playSound();
    void stopTheSound();
    // Fades the track from full volume to silence over fadeMs (music on, not muted, a
    // track started); the music stops once the volume is fadeStopVolume or less.
    void fadeOutMusic();
    void cleartimer();
    void destroy() { stopTheSound(); }

    bool playing() const { return thePlayingTrack.playing(); }
    bool fading() const { return myTween.running(); }
    const std::string& selectedTrack() const { return lstSounds[static_cast<std::size_t>(icurrentSound)]; }

    // The sound assets of the two books' tracks.
    std::vector<std::string> lstSounds;
    int icurrentSound = 0;
    rt::VoiceHandle thePlayingTrack;
    rt::TweenHandle myTween;
    // The volume the fade changes and applies to the track.
    double myTransform = 1;

private:
    void soundCompleted();
    void changeVolume(double volume);

    bool started_ = false;
};
