#pragma once
// The background-music player of the books, with its two tracks (one per book).
//
// For now only the track selection is real: no track is played, faded or stopped, since the
// books' music and its per-page delay clips come with the player itself. The application
// object makes the one player and reaches it through its music services.

#include <string>
#include <vector>

class backgroundMusic {
public:
    backgroundMusic();

    // "game1" selects track 0, "game2" track 1; any other book keeps the selection.
    void setAudioForBkGround();
    void playAudio();
    void playBackGroundMusicOnBabyMenu();
    void playSound();
    void stopTheSound();
    void fadeOutMusic();
    void cleartimer();
    void destroy();

    // The sound assets of the two books' tracks.
    std::vector<std::string> lstSounds;
    int icurrentSound = 0;
};
